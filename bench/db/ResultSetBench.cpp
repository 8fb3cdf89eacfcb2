// Reading 10 000 rows of 20 columns (Connection::query into a ResultSet, and
// a dataset read field by field) against a bare OO API loop that fetches the
// same select; 1 000 single-row saves through ApplyWithAudit against the
// same updates straight through the OO API. bench/db/run.sh prints the rates
// and the ratios.

#include "data/ApplyWithAudit.h"
#include "data/Dataset.h"
#include "data/UniqueKeys.h"
#include "data/db/Catalogue.h"
#include "data/db/Connection.h"
#include "log/LogFile.h"
#include "data/db/FirebirdRoot.h"
#include "data/db/Transaction.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>
#include <firebird/Interface.h>
#include <ibase.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace zorv;

// Row count fillDatabase inserts; BM_ResultSet, BM_BareOoApi and BM_Dataset multiply it by the
// iteration count for rows/s, so it must stay equal to what the table holds.
constexpr int kRows = 10000;

// Twenty columns, in the order kInsert's placeholders and fillDatabase's value list follow; ID is
// the only column declared NOT NULL.
constexpr const char* kCreate = "CREATE TABLE BENCH (ID INTEGER NOT NULL, NAME1 VARCHAR(30), NAME2 VARCHAR(30), "
                                "NAME3 VARCHAR(30), NAME4 VARCHAR(30), NAME5 VARCHAR(30), AMOUNT1 NUMERIC(15,2), "
                                "AMOUNT2 NUMERIC(15,2), AMOUNT3 NUMERIC(15,2), AMOUNT4 NUMERIC(15,2), COUNT1 INTEGER, "
                                "COUNT2 INTEGER, COUNT3 INTEGER, DAY1 DATE, DAY2 DATE, STAMP1 TIMESTAMP, "
                                "STAMP2 TIMESTAMP, RATE1 DOUBLE PRECISION, RATE2 DOUBLE PRECISION, FLAG SMALLINT)";
// One placeholder per column of kCreate, bound by position, so adding a column means adding a
// placeholder and a value in fillDatabase.
constexpr const char* kInsert = "insert into BENCH values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// The wrapper loops and the bare loop run this same text, so their rates compare the same work on
// all 20 columns.
constexpr const char* kSelect = "select * from BENCH";

// Shared by every benchmark and by BareAttachment; main must set its path before fillDatabase and
// before any benchmark runs.
db::ConnectionTarget benchDatabase;

// Builds the data outside all timing: the table is created on the connection, then all kRows
// inserts share one transaction and one commit.
void fillDatabase()
{
    // Creates the database file at benchDatabase.path, which main has already pointed into its
    // temporary folder.
    db::Connection connection = db::createDatabase(benchDatabase);
    connection.execute(kCreate);
    db::Transaction transaction(connection);
    db::Statement insert = transaction.prepare(kInsert);
    for (int i = 0; i < kRows; ++i) {
        const std::string name = "Employee number " + std::to_string(i);
        // i % 366 cycles through the 366 days of 2024 from 1 January, so rows 0 and 366 get the
        // same day.
        const Date day = Date{2024, 1, 1}.addDays(i % 366);
        // Values follow kCreate's column order; for i = 3 the row has ID 3, five copies of
        // "Employee number 3", Decimal{303, 2}, Decimal{-21, 2}, COUNT1..3 of 3, 6 and 9, DAY2 one
        // day after DAY1, stamps at 08:30 and 17:00, rates 1.5 and 0.75, and FLAG 1.
        insert.execute(transaction, {i, name, name, name, name, name, db::Decimal{i * 101LL, 2},
                                     db::Decimal{-i * 7LL, 2}, db::Decimal{i, 2}, db::Decimal{123456789, 2}, i, i * 2,
                                     i * 3, day, day.addDays(1), DateTime{day, 8, 30, 0}, DateTime{day, 17, 0, 0},
                                     i * 0.5, i * 0.25, i % 2});
    }
    // The single commit makes all rows visible to the separate attachments the benchmarks open
    // later.
    transaction.commit();
}

// Each iteration runs the whole select through Connection::query into a ResultSet; only its size
// is used, so the rate is that of fetching and storing rows.
void BM_ResultSet(benchmark::State& state)
{
    // One attachment for all iterations keeps the attach cost out of the measured loop.
    db::Connection connection = db::Connection::attach(benchDatabase);
    for (auto _ : state) {
        db::ResultSet rows = connection.query(kSelect);
        benchmark::DoNotOptimize(rows.size());
    }
    // kIsRate divides by elapsed real time: 10 iterations in 2 s give 10 000 × 10 / 2 = 50 000
    // rows/s.
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

/// An attachment straight through the OO API, as the bare loops use it.
struct BareAttachment {
    // Members initialise in declaration order and each later one uses master or status, so this
    // order must be kept.
    Firebird::IMaster* master = Firebird::fb_get_master_interface();
    // ThrowStatusWrapper turns an error status from any call given &status into an exception, so
    // no call here checks a return code.
    Firebird::ThrowStatusWrapper status{master->getStatus()};
    // An empty attachment parameter block; the constructor adds the user name and character set
    // before attaching.
    Firebird::IXpbBuilder* dpb =
        master->getUtilInterface()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0);
    Firebird::IProvider* dispatcher = master->getDispatcher();
    Firebird::IAttachment* attachment = nullptr;

    BareAttachment()
    {
        dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
        // Uses benchDatabase.path directly, so a BareAttachment can only be built after main has
        // set it.
        attachment = dispatcher->attachDatabase(&status, benchDatabase.path.c_str(), dpb->getBufferLength(&status),
                                                dpb->getBuffer(&status));
    }
    // Releases in reverse of acquisition: the attachment first, then the dispatcher, then the
    // parameter block.
    ~BareAttachment()
    {
        attachment->detach(&status);
        dispatcher->release();
        dpb->dispose();
    }
};

/// Sums something of every field, so that the loop reads what a row holds.
long long touchFields(Firebird::IMessageMetadata* metadata, Firebird::ThrowStatusWrapper* status,
                      const unsigned char* message)
{
    // For each non-null field, a VARYING adds its length prefix and any other type its first byte:
    // "Employee number 3" adds 17.
    long long sum = 0;
    const unsigned count = metadata->getCount(status);
    for (unsigned i = 0; i < count; ++i) {
        ISC_SHORT isNull = 0;
        // The null indicator is an ISC_SHORT at its own offset in the message; memcpy reads it
        // without assuming alignment.
        std::memcpy(&isNull, message + metadata->getNullOffset(status, i), sizeof isNull);
        if (isNull)
            continue;
        const unsigned char* field = message + metadata->getOffset(status, i);
        ISC_USHORT length = 0;
        switch (metadata->getType(status, i)) {
        // A VARYING field starts with a 16-bit length, which is the only part of the text read.
        case SQL_VARYING: std::memcpy(&length, field, sizeof length); sum += length; break;
        default: sum += field[0]; break;
        }
    }
    return sum;
}

// Each iteration does what Connection::query has to: starts a transaction, prepares, opens a
// cursor, fetches every row, then closes, frees and commits.
void BM_BareOoApi(benchmark::State& state)
{
    BareAttachment bare;
    Firebird::ThrowStatusWrapper& status = bare.status;
    Firebird::IAttachment* attachment = bare.attachment;
    // Read-only, read committed with record versions, no wait on locks.
    const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                 isc_tpb_nowait};
    for (auto _ : state) {
        Firebird::ITransaction* transaction = attachment->startTransaction(&status, sizeof tpb, tpb);
        // Dialect 3, with output metadata fetched at prepare time.
        Firebird::IStatement* statement =
            attachment->prepare(&status, transaction, 0, kSelect, 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        Firebird::IMessageMetadata* metadata = statement->getOutputMetadata(&status);
        // Sized once per iteration from the output metadata; fetchNext overwrites it with each
        // row.
        std::vector<unsigned char> message(metadata->getMessageLength(&status));
        Firebird::IResultSet* cursor = statement->openCursor(&status, transaction, nullptr, nullptr, metadata, 0);
        long long sum = 0;
        // Stops at the first result other than RESULT_OK, which is how the end of the rows shows.
        while (cursor->fetchNext(&status, message.data()) == Firebird::IStatus::RESULT_OK)
            sum += touchFields(metadata, &status, message.data());
        benchmark::DoNotOptimize(sum);
        // Cursor, metadata and statement are released before the commit ends the transaction they
        // belong to.
        cursor->close(&status);
        metadata->release();
        statement->free(&status);
        transaction->commit(&status);
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

/// A dataset opened on the table, every field of every row read through it.
void BM_Dataset(benchmark::State& state)
{
    db::Connection connection = db::Connection::attach(benchDatabase);
    // Constructed once with its select; every iteration reopens it, so the query runs again each
    // time.
    data::Dataset dataset("qryBench", kSelect);
    for (auto _ : state) {
        // Reopening re-executes kSelect on the connection attached above.
        dataset.open(connection);
        long long sum = 0;
        // Taken after open, since the column list comes from the executed select.
        const size_t columns = dataset.columns().size();
        for (dataset.first(); !dataset.eof(); dataset.next())
            for (size_t c = 0; c < columns; ++c)
                sum += dataset.field(c).isNull() ? 0 : 1;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

// Matches the rows selected by ID < 1000 (IDs 0 to 999) in BM_ApplyWithAudit and the id loop in
// BM_BareOoApiUpdates.
constexpr int kSaves = 1000;

/// 1 000 saves of one edited row each through ApplyWithAudit (one
/// transaction and one audit record a save).
void BM_ApplyWithAudit(benchmark::State& state)
{
    db::Connection connection = db::Connection::attach(benchDatabase);
    data::Dataset dataset("qryBench", "select * from BENCH where ID < 1000");
    // BENCH is the table edits are written to, with ID as its key column.
    dataset.setUpdateTable("BENCH", {"ID"});
    TLogFile log;
    // Placed beside the database, so main's remove_all deletes the audit file too.
    log.setLogFileName((fs::path(benchDatabase.path).parent_path() / "audit.zvl").string());
    // Called for each updated record and writes one audit record built from the pending change.
    dataset.onUpdateRecord = [&](data::Dataset& d, const data::PendingChange& c) { log.LogChange(1, "bench", d.auditRow(c), "Web"); };
    // Opened once; every iteration walks the same 1 000 rows already read.
    dataset.open(connection);
    int round = 0;
    for (auto _ : state) {
        // Each iteration writes a COUNT1 value different from the one before; the bare update loop
        // uses the same scheme.
        ++round;
        for (dataset.first(); !dataset.eof(); dataset.next()) {
            dataset.edit();
            dataset.setField("COUNT1", round);
            dataset.post();
            // Applied after every post, so each row is its own save with its own transaction and
            // audit record.
            data::ApplyWithAudit(connection, {&dataset}, log);
        }
    }
    // 1 000 saves per iteration, as a rate over real time.
    state.counters["saves/s"] = benchmark::Counter(static_cast<double>(kSaves) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

/// The same 1 000 single-row updates, each in its own committed transaction,
/// straight through the OO API.
void BM_BareOoApiUpdates(benchmark::State& state)
{
    BareAttachment bare;
    Firebird::IMaster* master = bare.master;
    Firebird::ThrowStatusWrapper& status = bare.status;
    Firebird::IAttachment* attachment = bare.attachment;
    // As the read transaction, but allowed to write.
    const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                 isc_tpb_nowait};
    struct Params {
        ISC_LONG count;
        ISC_SHORT countNull;
        ISC_LONG id;
        ISC_SHORT idNull;
    };
    // Input metadata for the update's two parameters: the new COUNT1, then the ID.
    Firebird::IMetadataBuilder* builder = master->getMetadataBuilder(&status, 2);
    // SQL_LONG + 1 is the nullable form of a 32-bit integer, so each parameter carries a null
    // indicator.
    builder->setType(&status, 0, SQL_LONG + 1);
    builder->setLength(&status, 0, sizeof(ISC_LONG));
    builder->setType(&status, 1, SQL_LONG + 1);
    builder->setLength(&status, 1, sizeof(ISC_LONG));
    Firebird::IMessageMetadata* inMeta = builder->getMetadata(&status);
    builder->release();
    // Offsets into this buffer come from the metadata, not from a struct layout.
    std::vector<unsigned char> message(inMeta->getMessageLength(&status));
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int id = 0; id < kSaves; ++id) {
            // One transaction per row, committed at once, to match one save per transaction
            // through ApplyWithAudit.
            Firebird::ITransaction* transaction = attachment->startTransaction(&status, sizeof tpb, tpb);
            ISC_LONG count = round, key = id;
            // A zero null indicator marks both parameters as present.
            ISC_SHORT notNull = 0;
            std::memcpy(message.data() + inMeta->getOffset(&status, 0), &count, sizeof count);
            std::memcpy(message.data() + inMeta->getNullOffset(&status, 0), &notNull, sizeof notNull);
            std::memcpy(message.data() + inMeta->getOffset(&status, 1), &key, sizeof key);
            std::memcpy(message.data() + inMeta->getNullOffset(&status, 1), &notNull, sizeof notNull);
            // Executed straight from the text without a prepared statement, dialect 3, with no
            // output message.
            attachment->execute(&status, transaction, 0, "update BENCH set COUNT1 = ? where ID = ?", 3, inMeta,
                                message.data(), nullptr, nullptr);
            transaction->commit(&status);
        }
    }
    inMeta->release();
    state.counters["saves/s"] = benchmark::Counter(static_cast<double>(kSaves) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

/// Unique keys from 32 threads at once, each with its own connection; every
/// key is checked for a duplicate.
void BM_NextUnique32Threads(benchmark::State& state)
{
    // Each iteration asks for 32 × 20 = 640 keys.
    constexpr int kThreads = 32;
    constexpr int kKeysPerThread = 20;
    {
        // The block closes this setup connection before any threads attach.
        db::Connection connection = db::Connection::attach(benchDatabase);
        // Creates SYSNO with one (0, 0) row only when absent, so the second iteration and any
        // later run reuse it.
        if (!db::tableExists(connection, "SYSNO")) {
            connection.execute("create table SYSNO (IUNIQUE integer, STAFFNO integer)");
            connection.execute("insert into SYSNO values (0, 0)");
        }
    }
    long long duplicates = 0;
    for (auto _ : state) {
        // One vector per thread, sized before the threads start, so each thread appends only to
        // its own slot and needs no lock.
        std::vector<std::vector<int>> keys(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                db::Connection connection = db::Connection::attach(benchDatabase);
                for (int i = 0; i < kKeysPerThread; ++i)
                    keys[t].push_back(data::nextUnique(connection, "iUnique"));
            });
        // All threads must finish before their keys are read.
        for (auto& thread : threads)
            thread.join();
        std::set<int> seen;
        for (const auto& k : keys)
            for (int key : k)
                duplicates += seen.insert(key).second ? 0 : 1;
    }
    state.counters["keys/s"] = benchmark::Counter(
        static_cast<double>(kThreads * kKeysPerThread) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
    // A total over both iterations, not a rate.
    state.counters["duplicates"] = static_cast<double>(duplicates);
}

BENCHMARK(BM_ResultSet)->Unit(benchmark::kMillisecond)->UseRealTime();
// A fixed two iterations; each starts 32 threads with their own attachments.
BENCHMARK(BM_NextUnique32Threads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_Dataset)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareOoApi)->Unit(benchmark::kMillisecond)->UseRealTime();
// The two update benchmarks are registered after all read benchmarks, so the reads see COUNT1 as
// fillDatabase wrote it.
BENCHMARK(BM_ApplyWithAudit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareOoApiUpdates)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // mkdtemp replaces the XXXXXX in place, which is why the string is built first and its buffer
    // passed.
    std::string pattern = (fs::temp_directory_path() / "zorvbench.XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return 2;
    const fs::path folder = pattern;
    // Firebird's root and lock folders go inside the temporary folder before any database is
    // created.
    db::FirebirdRoot::prepare(folder / "root", folder / "lock");
    benchDatabase.path = (folder / "bench.fdb").string();
    // Filled before any benchmark, so no benchmark's timing includes building the data.
    fillDatabase();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Firebird is shut down before the folder is removed, so its files are no longer in use.
    db::FirebirdRoot::shutdown();
    fs::remove_all(folder);
    return 0;
}
