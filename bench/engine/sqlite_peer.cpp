// SQLite as the peer: one rowid table with a unique index on id, prepared
// statements, WAL journal, exclusive locking, no memory mapping.
#include <sqlite3.h>

#include <algorithm>


#include "peer.h"

namespace bench {

namespace {

// Holds one connection that Create or Open starts, after closing the previous one, and Close ends.
// The work methods fetch their statement from Prepare, which compiles it on first use and keeps it
// in statements_ until Close. Queries that yield only rowids drain through Collect. Errors go to
// NoteFailure and come back as false. path_ outlives Close, so the file sizes can still be asked
// for afterwards.
class SqlitePeer : public Peer {
 public:
  ~SqlitePeer() override { Close(); }
  const char* Name() const override { return "sqlite"; }

  bool Create(const std::string& folder, bool fullSync) override {
    Close();
    MakeEmptyFolder(folder);
    return OpenFile(folder, fullSync) &&
           Exec("CREATE TABLE t(id INTEGER, a TEXT, b TEXT, r REAL, d INTEGER, f INTEGER, i INTEGER, x TEXT);"
                "CREATE UNIQUE INDEX t_id ON t(id);");
  }
  bool Open(const std::string& folder, bool fullSync) override {
    Close();
    // sqlite3_open creates a missing file and reads little, so the count makes sure that t really
    // exists.
    return OpenFile(folder, fullSync) && Exec("SELECT count(*) FROM t;");
  }
  bool Close() override {
    // Statements go first, since sqlite3_close refuses a connection that still has any. Clearing
    // each slot makes Prepare compile again for the next connection; finalizing a null slot does
    // nothing.
    for (sqlite3_stmt*& s : statements_) {
      sqlite3_finalize(s);
      s = nullptr;
    }
    bool ok = !db_ || sqlite3_close(db_) == SQLITE_OK;
    db_ = nullptr;
    return ok;
  }

  bool Insert(const std::vector<Row>& rows, int32_t first, int32_t count, int32_t perCommit) override {
    sqlite3_stmt* s = Prepare(kInsert, "INSERT INTO t VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    if (!s) return false;
    for (int32_t done = 0; done < count;) {
      // The last batch may be short: 25000 rows at 10000 per commit go in as 10000, 10000 and
      // 5000. perCommit must be at least 1, or done would not advance.
      int32_t batch = std::min(perCommit, count - done);
      // A single row needs no BEGIN, because SQLite commits a lone statement by itself.
      if (batch > 1 && !Exec("BEGIN")) return false;
      for (int32_t k = 0; k < batch; ++k) {
        const Row& r = rows[size_t(first + done + k)];
        sqlite3_bind_int(s, 1, r.id);
        // SQLITE_STATIC makes SQLite keep the pointer instead of copying, so the row must stay
        // unchanged until the step is done.
        sqlite3_bind_text(s, 2, r.alpha.data(), int(r.alpha.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 3, r.alpha2.data(), int(r.alpha2.size()), SQLITE_STATIC);
        sqlite3_bind_double(s, 4, r.real);
        // The date becomes one integer that sorts in date order: 9 March 2024 is 20240309.
        sqlite3_bind_int(s, 5, r.year * 10000 + r.month * 100 + r.day);
        sqlite3_bind_int(s, 6, r.boolean);
        sqlite3_bind_int(s, 7, r.integer);
        sqlite3_bind_text(s, 8, r.text.data(), int(r.text.size()), SQLITE_STATIC);
        if (sqlite3_step(s) != SQLITE_DONE) return Fail("insert");
        sqlite3_reset(s);
      }
      if (batch > 1 && !Exec("COMMIT")) return false;
      done += batch;
    }
    return true;
  }

  bool Lookup(const std::vector<int32_t>& ids, int64_t* sum) override {
    sqlite3_stmt* s = Prepare(kLookup, "SELECT a, i FROM t WHERE id = ?1");
    if (!s) return false;
    for (int32_t id : ids) {
      sqlite3_bind_int(s, 1, id);
      // The unique index allows one row at most, so one step is enough; an id that is not found
      // counts as a failure. *sum is added to, not cleared.
      if (sqlite3_step(s) != SQLITE_ROW) return Fail("lookup");
      *sum += sqlite3_column_int(s, 1) + sqlite3_column_bytes(s, 0);
      sqlite3_reset(s);
    }
    return true;
  }

  bool Scan(int64_t* found) override {
    // LIKE ignores ASCII case by default, so a leading "s" matches too.
    sqlite3_stmt* s = Prepare(kScan, "SELECT rowid FROM t WHERE r >= ?1 AND r < ?2 AND a LIKE 'S%'");
    if (!s) return false;
    sqlite3_bind_double(s, 1, kScanLow);
    sqlite3_bind_double(s, 2, kScanHigh);
    return Collect(s, found);
  }
  bool Sort(int64_t* sorted) override {
    // DESC applies to r alone; a ascends.
    sqlite3_stmt* s = Prepare(kSort, "SELECT rowid FROM t ORDER BY a, r DESC");
    return s && Collect(s, sorted);
  }
  bool ReadAll(int64_t* sum, int64_t* count) override {
    sqlite3_stmt* s = Prepare(kReadAll, "SELECT id, a, b, r, d, f, i, x FROM t");
    if (!s) return false;
    int rc;
    // Reading every column makes SQLite decode the whole row. The real is cut toward zero, so 2.9
    // adds 2.
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      *sum += sqlite3_column_int(s, 0) + sqlite3_column_bytes(s, 1) + sqlite3_column_bytes(s, 2) +
              int64_t(sqlite3_column_double(s, 3)) + sqlite3_column_int(s, 4) + sqlite3_column_int(s, 5) +
              sqlite3_column_int(s, 6) + sqlite3_column_bytes(s, 7);
      ++*count;
    }
    sqlite3_reset(s);
    return rc == SQLITE_DONE || Fail("read all");
  }
  bool BuildAlphaIndex() override { return Exec("CREATE INDEX t_a ON t(a)"); }
  bool DropAlphaIndex() override { return Exec("DROP INDEX IF EXISTS t_a"); }
  bool RebuildDamagedIdIndex() override { return Exec("REINDEX t_id"); }

  // With exclusive locking set before WAL, SQLite keeps the log's index in its own memory, so the
  // -shm file need not exist.
  std::vector<std::string> Files() const override { return {path_, path_ + "-wal", path_ + "-shm"}; }
  int64_t DataBytes() const override { return FileBytes(path_); }
  int64_t JournalBytes() const override { return FileBytes(path_ + "-wal"); }

  // This setting belongs to the connection and is lost at Close.
  void HoldCheckpoints() override { Exec("PRAGMA wal_autocheckpoint=0"); }

 private:
  // kStatements stays last, as it sizes statements_.
  enum { kInsert, kLookup, kScan, kSort, kReadAll, kStatements };

  bool OpenFile(const std::string& folder, bool fullSync) {
    path_ = folder + "/bench.db";
    if (sqlite3_open(path_.c_str(), &db_) != SQLITE_OK) return Fail("open");
    // The order matters: page_size must precede WAL, which fixes it. A negative cache_size is in
    // KiB, so 67108864 bytes would be written as -65536.
    std::string pragmas = "PRAGMA page_size=" + std::to_string(kPageBytes) +
                          ";PRAGMA cache_size=-" + std::to_string(kCacheBytes / 1024) +
                          ";PRAGMA mmap_size=0;PRAGMA locking_mode=EXCLUSIVE;PRAGMA journal_mode=WAL;" +
                          "PRAGMA synchronous=" + (fullSync ? "FULL" : "NORMAL") + ";";
    return Exec(pragmas.c_str());
  }
  bool Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    NoteFailure(std::string("sqlite: ") + sql + ": " + (message ? message : "?"));
    sqlite3_free(message);
    return false;
  }
  sqlite3_stmt* Prepare(int which, const char* sql) {
    // The reference stores the new statement in its slot. Later calls ignore sql, so each index
    // must go with one text.
    sqlite3_stmt*& s = statements_[which];
    if (!s && sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) Fail(sql);
    return s;
  }
  bool Collect(sqlite3_stmt* s, int64_t* count) {
    std::vector<int64_t> list;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) list.push_back(sqlite3_column_int64(s, 0));
    // Reset ends the read, which would otherwise stay open on the connection; rc still tells the
    // end of the rows from an error.
    sqlite3_reset(s);
    *count = int64_t(list.size());
    return rc == SQLITE_DONE || Fail("query");
  }
  bool Fail(const char* what) {
    NoteFailure(std::string("sqlite: ") + what + ": " + (db_ ? sqlite3_errmsg(db_) : "no database"));
    return false;
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* statements_[kStatements] = {};
  std::string path_;
};

}  // namespace

std::unique_ptr<Peer> NewSqlitePeer() { return std::make_unique<SqlitePeer>(); }

}  // namespace bench
