#pragma once

#include "web/Page.h"

namespace zorv::web {
class Button;
class FileUpload;
class Grid;
class Label;
} // namespace zorv::web

namespace zorv::testpages {

/// A grid (cards on phones) with an edit, a button and a drop-down column, a file upload, a download, a
/// slow button, a counting button and a button that moves to TfrmBare: the
/// flows the browser tests drive.
///
/// Grid rows are counted from 0 as the grid counts them: the button of row
/// 1 sets lblResult to "clicked row 1" and lblNote to "note: <its Note cell>".
class TfrmTestGrid : public web::Page {
public:
    explicit TfrmTestGrid(web::WebSession& session);

    static constexpr int kNameCol = 0;
    static constexpr int kNoteCol = 1;
    static constexpr int kButtonCol = 2;
    static constexpr int kPlaceCol = 3; ///< a drop-down with shared items

private:
    void grdItemsButtonClick(int row, int col);
    void cmdUploadClick();
    void cmdDownloadClick();
    void cmdSlowClick();
    void cmdCountClick();
    void cmdMoveClick();

    web::Grid* grdItems_;
    web::Label* lblResult_;
    web::Label* lblNote_;
    web::Label* lblPlace_;
    web::FileUpload* fupFile_;
    web::Button* cmdUpload_;
    web::Button* cmdDownload_;
    web::Button* cmdSlow_;
    int slowClicks_ = 0;
    int counted_ = 0;
};

} // namespace zorv::testpages
