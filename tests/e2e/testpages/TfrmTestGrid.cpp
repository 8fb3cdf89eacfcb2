/*
 * A test page built around a three-row grid with Name, Note, Action-button and Place-combo
 * columns. Its buttons exercise one scenario each: upload, CSV download, a slow handler, a counter
 * with messages, and moving to the bare page. Results are written to lblResult, plus lblNote and
 * lblPlace for grid button clicks.
 */
#include "testpages/TfrmTestGrid.h"

#include "testpages/TfrmBare.h"

#include "web/WebSession.h"
#include "web/controls/Button.h"
#include "web/controls/FileUpload.h"
#include "web/controls/Grid.h"
#include "web/controls/Label.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace zorv::testpages {

namespace {
// One grid row is added for each name, in this order.
constexpr const char* kRowNames[] = {"Alpha", "Bravo", "Charlie"};
/// Long enough for a browser test to see the page while the post is pending.
constexpr auto kSlowHandler = std::chrono::milliseconds(1500);
} // namespace

TfrmTestGrid::TfrmTestGrid(web::WebSession& session) : Page(session, "TfrmTestGrid")
{
    using namespace web;
    setTitle("Grid test page");
    grdItems_ = add<Grid>("grdItems");
    grdItems_->addColumn("Name");
    // The code reads cells through kNameCol, kNoteCol, kButtonCol and kPlaceCol, so those
    // constants must stay in step with the order of these addColumn calls.
    grdItems_->addColumn("Note", GridColumnKind::Edit);
    GridColumn action;
    action.title = "Action";
    action.kind = GridColumnKind::Button;
    action.caption = "Go";
    grdItems_->addColumn(action);
    GridColumn place;
    place.title = "Place";
    place.kind = GridColumnKind::Combo;
    place.items = {"Front Door", "Ward B", "HR Dept"};
    place.sharedItems = true;
    grdItems_->addColumn(place);
    grdItems_->setCardsOnNarrow(true);
    for (const char* name : kRowNames) {
        int row = grdItems_->addRow();
        grdItems_->setCell(row, kNameCol, name);
        grdItems_->setCell(row, kNoteCol, std::string("note ") + name);
        // Every row starts with "Front Door", the first of the place items.
        grdItems_->setCell(row, kPlaceCol, "Front Door");
    }
    // The grid reports a row and a column; grdItemsButtonClick only handles kButtonCol.
    grdItems_->onButtonClick = [this](int row, int col) { grdItemsButtonClick(row, col); };

    lblResult_ = add<Label>("lblResult");
    lblNote_ = add<Label>("lblNote");
    lblPlace_ = add<Label>("lblPlace");
    fupFile_ = add<FileUpload>("fupFile");
    cmdUpload_ = add<Button>("cmdUpload", "Upload");
    cmdUpload_->onClick = [this] { cmdUploadClick(); };
    cmdDownload_ = add<Button>("cmdDownload", "Download");
    cmdDownload_->onClick = [this] { cmdDownloadClick(); };
    cmdSlow_ = add<Button>("cmdSlow", "Slow");
    cmdSlow_->onClick = [this] { cmdSlowClick(); };
    add<Button>("cmdCount", "Count")->onClick = [this] { cmdCountClick(); };
    add<Button>("cmdMove", "Move")->onClick = [this] { cmdMoveClick(); };
}

void TfrmTestGrid::grdItemsButtonClick(int row, int col)
{
    // Clicks from any other column are ignored.
    if (col != kButtonCol)
        return;
    lblResult_->setCaption("clicked row " + std::to_string(row));
    lblNote_->setCaption("note: " + grdItems_->cell(row, kNoteCol));
    lblPlace_->setCaption("place: " + grdItems_->cell(row, kPlaceCol));
    // Besides the labels, a message is queued on the session.
    session().showMessage("Row " + std::to_string(row) + " button clicked");
}

void TfrmTestGrid::cmdUploadClick()
{
    const web::UploadedFile* file = fupFile_->uploadedFile();
    if (!file) {
        lblResult_->setCaption("no file");
        return;
    }
    // The temporary file is gone after this request; check that it is there now.
    std::error_code ec;
    auto onDisk = std::filesystem::file_size(file->tempPath, ec);
    lblResult_->setCaption("uploaded " + file->fileName + " (" + std::to_string(file->size) + " bytes" +
                           (ec || onDisk != file->size ? ", missing on disk)" : ")"));
}

void TfrmTestGrid::cmdDownloadClick()
{
    // The random token keeps the file names of separate downloads apart in the shared temp
    // directory.
    auto path = std::filesystem::temp_directory_path() / ("zorvweb-report-" + web::randomToken() + ".csv");
    {
        // The inner scope closes the stream, so the CSV is flushed before sendFile is handed the
        // path.
        std::ofstream out(path, std::ios::binary);
        out << grdItems_->toCsv();
    }
    session().sendFile(path.string(), "report.csv", true);
    lblResult_->setCaption("download ready");
}

void TfrmTestGrid::cmdSlowClick()
{
    // Blocks for 1500 ms before counting, so a browser test sees the post still pending.
    std::this_thread::sleep_for(kSlowHandler);
    ++slowClicks_;
    lblResult_->setCaption("slow clicks: " + std::to_string(slowClicks_));
}

void TfrmTestGrid::cmdCountClick()
{
    // The counter lives on the page, so it resets whenever a new page instance is opened.
    ++counted_;
    lblResult_->setCaption("count: " + std::to_string(counted_));
    session().showMessage("Counted " + std::to_string(counted_));
}

void TfrmTestGrid::cmdMoveClick()
{
    // The message is queued on the session before this page is released, so it is not lost with
    // the page.
    session().showMessage("Moved to the bare page");
    release();
    session().open<TfrmBare>();
}

} // namespace zorv::testpages
