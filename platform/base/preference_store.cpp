#include "platform/base/preference_store.h"

#include <sqlite3.h>

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/base/log.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

// Marks a SQLite file as ours ("DDpr"), so a settings file of some other program that happens
// to sit at our path is set aside instead of being read or altered.
constexpr int kApplicationId = 0x44447072;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS preferences ("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
// The value column has no declared type, so SQLite keeps each value's storage class as bound
// (a string "12" stays text); the kind column says how the game wrote it.
const std::vector<std::string> kColumns = {"key", "kind", "value"};

enum class Outcome { Ok, Damaged, Unavailable };

struct OpenResult {
    Outcome outcome = Outcome::Ok;
    std::string reason;
};

// Only codes that say the bytes themselves are wrong justify moving the player's file away;
// anything else (permissions, locks, a full disk) leaves the file where it is.
Outcome classify(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Outcome::Damaged
                                                                 : Outcome::Unavailable;
}

OpenResult failure(sqlite3* db, int rc) {
    return {classify(rc), sqlite3_errmsg(db)};
}

// Runs a query and collects the first column of every row as text.
int queryColumn(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Checks an opened file without changing it: our application_id, our table layout and an
// intact file, or no tables at all (`fresh`).
OpenResult checkFile(sqlite3* db, bool& fresh) {
    std::vector<std::string> appId;
    std::vector<std::string> tables;
    int rc = queryColumn(db, "PRAGMA application_id", appId);
    if (rc == SQLITE_OK) {
        rc = queryColumn(db, "SELECT count(*) FROM sqlite_schema", tables);
    }
    if (rc != SQLITE_OK || appId.size() != 1 || tables.size() != 1) {
        return failure(db, rc);
    }
    fresh = appId[0] == "0" && tables[0] == "0";
    if (!fresh) {
        if (appId[0] != std::to_string(kApplicationId)) {
            return {Outcome::Damaged, "foreign application_id " + appId[0]};
        }
        std::vector<std::string> columns;
        rc = queryColumn(db, "SELECT name FROM pragma_table_info('preferences')", columns);
        if (rc != SQLITE_OK) {
            return failure(db, rc);
        }
        if (columns != kColumns) {
            return {Outcome::Damaged, "no preferences table of our layout"};
        }
        std::vector<std::string> check;
        rc = queryColumn(db, "PRAGMA quick_check", check);
        if (rc != SQLITE_OK) {
            return failure(db, rc);
        }
        if (check.empty() || check[0] != "ok") {
            return {Outcome::Damaged, check.empty() ? "integrity check failed" : check[0]};
        }
    }
    return {};
}

// Checks an opened file and readies it: journal, sync level, and the table on a fresh file.
OpenResult prepareFile(sqlite3* db) {
    // Read-only checks first: a damaged file must not be altered before it is set aside.
    bool fresh = false;
    if (OpenResult checked = checkFile(db, fresh); checked.outcome != Outcome::Ok) {
        return checked;
    }
    std::vector<std::string> mode;
    int rc = queryColumn(db, "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) {
        return failure(db, rc);
    }
    if (mode.empty() || mode[0] != "wal") {
        return {Outcome::Unavailable, "cannot use a write-ahead journal"};
    }
    // FULL syncs the journal on every commit: a write is on disk when set* returns.
    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && fresh) {
        // One transaction, so a crash while creating leaves either an empty file or a whole
        // store, never a half-made one that the next start would set aside.
        std::string create =
            "BEGIN IMMEDIATE; PRAGMA application_id=" + std::to_string(kApplicationId) + "; " +
            kCreateTable + "; COMMIT";
        rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            OpenResult result = failure(db, rc);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return result;
        }
    }
    return rc == SQLITE_OK ? OpenResult{} : failure(db, rc);
}

OpenResult openFile(const fs::path& file, sqlite3** out) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    OpenResult result;
    if (rc != SQLITE_OK) {
        result = {Outcome::Unavailable, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    } else {
        sqlite3_extended_result_codes(db, 1);
        // Another running copy of the game may hold the write lock for a moment.
        sqlite3_busy_timeout(db, 2000);
        result = prepareFile(db);
    }
    if (result.outcome == Outcome::Ok) {
        *out = db;
    } else {
        sqlite3_close_v2(db);
    }
    return result;
}

fs::path withSuffix(const fs::path& file, const char* suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

// Opens a file for reading only, as a URI so SQLite is told what it may do. Immutable, SQLite
// reads the main file alone and creates no lock or index file beside it.
int openForReading(const fs::path& file, bool immutable, sqlite3** db) {
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    uri += immutable ? "?mode=ro&immutable=1" : "?mode=ro";
    const int rc =
        sqlite3_open_v2(uri.c_str(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(*db, 1);
        sqlite3_busy_timeout(*db, 2000);
    }
    return rc;
}

std::uint32_t bigEndian(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

// What a write-ahead journal says about whose its file is: whether it holds frames of its
// current generation, and the application_id in the newest page 1 among them (0 if none).
// Read by hand: SQLite itself would create an index file beside a journal it reads.
struct JournalSays {
    bool frames = false;
    std::uint32_t applicationId = 0;
};

JournalSays readJournal(const fs::path& wal) {
    JournalSays says;
    std::ifstream in(wal, std::ios::binary);
    unsigned char header[32];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) ||
        (bigEndian(header) & ~1u) != 0x377F0682u) {
        return says;
    }
    const std::uint32_t pageSize = bigEndian(header + 8);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) {
        return says;
    }
    std::vector<unsigned char> frame(24 + pageSize);
    while (in.read(reinterpret_cast<char*>(frame.data()),
                   static_cast<std::streamsize>(frame.size()))) {
        // A frame of an earlier generation carries other salts; SQLite stops there too.
        if (std::memcmp(frame.data() + 8, header + 16, 8) != 0) {
            break;
        }
        says.frames = true;
        if (bigEndian(frame.data()) == 1) {
            says.applicationId = bigEndian(frame.data() + 24 + 68);
        }
    }
    return says;
}

// Whose a file outside our own folder is, judged without writing a byte to it or beside it.
enum class Identity { Ours, Empty, Foreign };

struct Identified {
    Identity identity = Identity::Foreign;
    std::string reason;
};

Identified identify(const fs::path& file) {
    unsigned char header[100] = {};
    std::size_t size = 0;
    if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
        size = std::fread(header, 1, sizeof header, in);
        std::fclose(in);
    } else {
        return {Identity::Foreign, std::string("cannot be read: ") + std::strerror(errno)};
    }
    // A store of ours killed while being made keeps its id in the journal until a checkpoint.
    const JournalSays journal = readJournal(withSuffix(file, "-wal"));
    if (size == 0 && !journal.frames) {
        return {Identity::Empty, ""};
    }
    static constexpr char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
    if (size > 0 && (size < sizeof header || std::memcmp(header, kMagic, sizeof kMagic) != 0)) {
        return {Identity::Foreign, "not a SQLite file"};
    }
    // The application_id lives at byte 68 of page 1, big-endian; the journal's page 1 is newer.
    std::uint32_t id = size > 0 ? bigEndian(header + 68) : 0;
    if (journal.applicationId != 0) {
        id = journal.applicationId;
    }
    if (id == static_cast<std::uint32_t>(kApplicationId)) {
        return {Identity::Ours, ""};
    }
    const std::string foreign = "a SQLite file of another program";
    if (id != 0) {
        return {Identity::Foreign, foreign + " (application_id " + std::to_string(id) + ")"};
    }
    if (journal.frames) {
        return {Identity::Foreign, foreign};
    }
    // No id anywhere: only an intact database without tables is as good as a new file (the
    // store writes to it at once, so a damaged one must be caught here, while it is unchanged).
    sqlite3* db = nullptr;
    Identified result{Identity::Foreign, foreign};
    std::vector<std::string> tables;
    std::vector<std::string> check;
    if (openForReading(file, /*immutable=*/true, &db) == SQLITE_OK &&
        queryColumn(db, "SELECT count(*) FROM sqlite_schema", tables) == SQLITE_OK &&
        tables.size() == 1 && tables[0] == "0" &&
        queryColumn(db, "PRAGMA quick_check", check) == SQLITE_OK && check.size() == 1 &&
        check[0] == "ok") {
        result = {Identity::Empty, ""};
    }
    sqlite3_close_v2(db);
    return result;
}

// True if `file` lies inside `folder` (after following links), not beside or above it.
bool isInside(const fs::path& file, const fs::path& folder) {
    if (folder.empty()) {
        return false;
    }
    std::error_code ec;
    const fs::path f = fs::weakly_canonical(fs::absolute(file, ec), ec);
    const fs::path d = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec) {
        return false;
    }
    const fs::path relative = f.lexically_relative(d);
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

// Renames the file to "<file>.damaged" and takes its journal files along: a journal left
// behind would be replayed into the fresh store. Returns an error text, empty on success.
std::string setAside(const fs::path& file, const fs::path& aside) {
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        return ec.message();
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path from = withSuffix(file, suffix);
        fs::path to = withSuffix(aside, suffix);
        // An older set-aside file's journal must not attach itself to this one.
        fs::remove(to, ec);
        if (fs::exists(from, ec)) {
            fs::rename(from, to, ec);
            if (ec && !fs::remove(from, ec)) {
                return "cannot move " + from.string() + ": " + ec.message();
            }
        }
    }
    return {};
}

}  // namespace

PreferenceStore::PreferenceStore(const fs::path& file, const fs::path& ownFolder)
    : file_(file), ownFolder_(ownFolder) {
    open();
}

PreferenceStore::~PreferenceStore() {
    finalizeStatements();
    sqlite3_close_v2(db_);
}

void PreferenceStore::open() {
    // What is at the path decides what the store may do with it, before SQLite touches it.
    const bool inOwnFolder = isInside(file_, ownFolder_);
    bool ours = inOwnFolder;
    std::error_code ec;
    const fs::file_status status = fs::status(file_, ec);
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status)) {
            refuse(fs::is_directory(status) ? "a folder" : "not a regular file");
            return;
        }
        if (!inOwnFolder) {
            const Identified id = identify(file_);
            if (id.identity == Identity::Foreign) {
                refuse(id.reason);
                return;
            }
            ours = id.identity == Identity::Ours;
        }
    } else {
        const fs::path folder = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
        if (!fs::is_directory(folder, ec)) {
            if (!inOwnFolder) {
                refuse("its folder " + folder.string() +
                       " does not exist and lies outside the game's data folder");
                return;
            }
            // The data folder may not exist on a first start; a failure shows up in the open.
            fs::create_directories(folder, ec);
        }
    }

    const std::string name = file_.string();
    OpenResult result = openFile(file_, &db_);
    if (result.outcome == Outcome::Ok) {
        if (prepareStatements()) {
            return;
        }
        result = {Outcome::Unavailable, sqlite3_errmsg(db_)};
        finalizeStatements();
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    if (result.outcome == Outcome::Damaged && !ours) {
        refuse(result.reason);
        return;
    }
    if (result.outcome == Outcome::Unavailable && openReadOnlyCopy()) {
        return;
    }

    // Exactly one error line whatever happens below, so the log says once what went wrong.
    const std::string memoryOnly = "; preferences are kept in memory only";
    if (result.outcome == Outcome::Damaged) {
        const fs::path aside = withSuffix(file_, ".damaged");
        const std::string what = "preference store " + name + " is damaged (" + result.reason + ")";
        std::string moveError = setAside(file_, aside);
        if (!moveError.empty()) {
            log::error(what + " and cannot be moved aside (" + moveError + ")" + memoryOnly);
        } else {
            OpenResult fresh = openFile(file_, &db_);
            if (fresh.outcome == Outcome::Ok && prepareStatements()) {
                log::error(what + "; moved it to " + aside.string() +
                           " and started an empty store");
                return;
            }
            finalizeStatements();
            sqlite3_close_v2(db_);
            db_ = nullptr;
            log::error(what + "; moved it to " + aside.string() + " but cannot create a new one (" +
                       fresh.reason + ")" + memoryOnly);
        }
    } else {
        log::error("cannot open preference store " + name + " (" + result.reason + ")" +
                   memoryOnly);
    }
    openInMemory();
}

void PreferenceStore::refuse(const std::string& reason) {
    refused_ = true;
    log::error("preference store " + file_.string() + " is refused: " + reason +
               "; the file is left untouched and preferences are kept in memory only");
    openInMemory();
}

bool PreferenceStore::openReadOnlyCopy() {
    // Only a file that is there and cannot be written; other failures are reported as such.
    const fs::path folder = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
    std::error_code ec;
    if (!fs::is_regular_file(file_, ec) ||
        (access(file_.c_str(), W_OK) == 0 && access(folder.c_str(), W_OK) == 0)) {
        return false;
    }
    sqlite3* disk = nullptr;
    bool fresh = false;
    const bool journal = fs::exists(withSuffix(file_, "-wal"), ec);
    bool ok = openForReading(file_, /*immutable=*/!journal, &disk) == SQLITE_OK &&
              checkFile(disk, fresh).outcome == Outcome::Ok;
    if (ok) {
        // The session runs on a copy in memory, so the game keeps its progress between scenes.
        ok = sqlite3_open(":memory:", &db_) == SQLITE_OK;
        sqlite3_backup* copy = ok ? sqlite3_backup_init(db_, "main", disk, "main") : nullptr;
        ok = copy && sqlite3_backup_step(copy, -1) == SQLITE_DONE;
        ok = sqlite3_backup_finish(copy) == SQLITE_OK && ok;
        ok = ok &&
             (!fresh || sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK);
        ok = ok && prepareStatements();
    }
    sqlite3_close_v2(disk);
    if (!ok) {
        finalizeStatements();
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    inMemory_ = true;
    readOnly_ = true;
    log::error("preference store " + file_.string() +
               " is read-only: progress is shown but not saved");
    return true;
}

void PreferenceStore::openInMemory() {
    inMemory_ = true;
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK ||
        sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK ||
        !prepareStatements()) {
        // Out of memory at start-up: every call below sees null statements and does nothing.
        finalizeStatements();
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool PreferenceStore::prepareStatements() {
    auto prepare = [this](const char* sql, sqlite3_stmt*& statement) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) ==
               SQLITE_OK;
    };
    return prepare("SELECT kind, value FROM preferences WHERE key = ?1", get_) &&
           prepare("INSERT OR REPLACE INTO preferences (key, kind, value) VALUES (?1, ?2, ?3)",
                   set_) &&
           prepare("SELECT 1 FROM preferences WHERE key = ?1", has_) &&
           prepare("DELETE FROM preferences WHERE key = ?1", delete_) &&
           prepare("DELETE FROM preferences", deleteAll_);
}

void PreferenceStore::finalizeStatements() {
    for (sqlite3_stmt** statement : {&get_, &set_, &has_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
}

bool PreferenceStore::findValue(const std::string& key, Kind kind) const {
    if (!get_) {
        return false;
    }
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) {
        return sqlite3_column_int(get_, 0) == static_cast<int>(kind);
    }
    if (rc != SQLITE_DONE) {
        log::error("cannot read preference \"" + key + "\" from " + file_.string() + ": " +
                   sqlite3_errmsg(db_));
    }
    return false;
}

int PreferenceStore::getInt(const std::string& key, int defaultValue) const {
    int result = defaultValue;
    if (findValue(key, Kind::Int)) {
        result = static_cast<int>(sqlite3_column_int64(get_, 1));
    }
    sqlite3_reset(get_);
    return result;
}

float PreferenceStore::getFloat(const std::string& key, float defaultValue) const {
    float result = defaultValue;
    if (findValue(key, Kind::Float)) {
        // SQLite stores a NaN as NULL; the kind column still says it was a float.
        result = sqlite3_column_type(get_, 1) == SQLITE_NULL
                     ? std::numeric_limits<float>::quiet_NaN()
                     : static_cast<float>(sqlite3_column_double(get_, 1));
    }
    sqlite3_reset(get_);
    return result;
}

std::string PreferenceStore::getString(const std::string& key,
                                       const std::string& defaultValue) const {
    std::string result = defaultValue;
    if (findValue(key, Kind::String)) {
        const void* text = sqlite3_column_blob(get_, 1);
        result.assign(static_cast<const char*>(text),
                      text ? static_cast<size_t>(sqlite3_column_bytes(get_, 1)) : 0);
    }
    sqlite3_reset(get_);
    return result;
}

void PreferenceStore::setInt(const std::string& key, int value) {
    write(key, Kind::Int, value);
}

void PreferenceStore::setFloat(const std::string& key, float value) {
    write(key, Kind::Float, value);
}

void PreferenceStore::setString(const std::string& key, const std::string& value) {
    write(key, Kind::String, value);
}

void PreferenceStore::write(const std::string& key, Kind kind, const nlohmann::json& value) {
    if (!set_) {
        log::error("cannot write preference \"" + key + "\": no store is open");
        return;
    }
    sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(set_, 2, static_cast<int>(kind));
    switch (kind) {
        case Kind::Int:
            sqlite3_bind_int(set_, 3, value.get<int>());
            break;
        case Kind::Float:
            sqlite3_bind_double(set_, 3, value.get<double>());
            break;
        case Kind::String: {
            const auto& text = value.get_ref<const std::string&>();
            sqlite3_bind_text(set_, 3, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
            break;
        }
    }
    if (execute(set_, key, "write") && observer_) {
        observer_(key, value);
    }
}

bool PreferenceStore::execute(sqlite3_stmt* statement, const std::string& key, const char* what) {
    if (!statement) {
        return false;
    }
    int rc = sqlite3_step(statement);
    // Read the message before reset, which may replace it.
    std::string message = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_DONE) {
        log::error(std::string("cannot ") + what + " preference \"" + key + "\" in " +
                   file_.string() + ": " + message);
        return false;
    }
    return true;
}

nlohmann::json PreferenceStore::value(const std::string& key) const {
    if (findValue(key, Kind::Int)) {
        sqlite3_reset(get_);
        return getInt(key);
    }
    sqlite3_reset(get_);
    if (findValue(key, Kind::Float)) {
        sqlite3_reset(get_);
        return getFloat(key);
    }
    sqlite3_reset(get_);
    if (findValue(key, Kind::String)) {
        sqlite3_reset(get_);
        return getString(key);
    }
    if (get_)
        sqlite3_reset(get_);
    return nullptr;
}

bool PreferenceStore::hasKey(const std::string& key) const {
    if (!has_) {
        return false;
    }
    sqlite3_bind_text(has_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    bool found = sqlite3_step(has_) == SQLITE_ROW;
    sqlite3_reset(has_);
    return found;
}

void PreferenceStore::deleteKey(const std::string& key) {
    if (delete_) {
        sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    }
    execute(delete_, key, "delete");
}

void PreferenceStore::deleteAll() {
    execute(deleteAll_, "*", "delete");
}

void PreferenceStore::flush() {
    if (!db_ || inMemory_) {
        return;
    }
    // TRUNCATE also empties the journal, leaving one self-contained file on disk.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    // Busy means another connection is reading; the writes are durable in the journal anyway.
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
        log::error("cannot checkpoint preference store " + file_.string() + ": " +
                   sqlite3_errmsg(db_));
    }
}

const fs::path& PreferenceStore::file() const {
    return file_;
}

void PreferenceStore::setWriteObserver(
    std::function<void(const std::string& key, const nlohmann::json& value)> observer) {
    observer_ = std::move(observer);
}

}  // namespace dd
