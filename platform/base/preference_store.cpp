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
#include <type_traits>
#include <vector>

#include "platform/base/file_lock.h"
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

// Reads every row into memory, each value converted as the game's readers always have (an int
// row holding text "12" reads as 12, a float row holding NULL was a NaN).
OpenResult readValues(sqlite3* db, std::unordered_map<std::string, PreferenceStore::Value>& out) {
    out.clear();
    sqlite3_stmt* rows = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM preferences", -1, &rows, nullptr);
    auto bytes = [rows](int column) {
        // Blob, not text: a value or key with a zero byte in it comes back whole.
        const void* data = sqlite3_column_blob(rows, column);
        return std::string(static_cast<const char*>(data),
                           data ? static_cast<size_t>(sqlite3_column_bytes(rows, column)) : 0);
    };
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(rows);
        if (rc != SQLITE_ROW) {
            break;
        }
        PreferenceStore::Value value;
        switch (sqlite3_column_int(rows, 1)) {
            case 1:
                value = static_cast<int>(sqlite3_column_int64(rows, 2));
                break;
            case 2:
                value = sqlite3_column_type(rows, 2) == SQLITE_NULL
                            ? std::numeric_limits<float>::quiet_NaN()
                            : static_cast<float>(sqlite3_column_double(rows, 2));
                break;
            case 3:
                value = bytes(2);
                break;
            default:
                break;  // a kind of some later game: the key exists, no reader sees a value
        }
        out.insert_or_assign(bytes(0), std::move(value));
    }
    OpenResult result = rc == SQLITE_DONE ? OpenResult{} : failure(db, rc);
    sqlite3_finalize(rows);
    if (result.outcome != Outcome::Ok) {
        out.clear();
    }
    return result;
}

// The lock file beside the store, named after the file the path leads to, so two paths to one
// store (a link, a relative path) meet at one lock.
fs::path lockFileFor(const fs::path& file) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(fs::absolute(file, ec), ec);
    return withSuffix(ec ? file : resolved, ".lock");
}

}  // namespace

PreferenceStore::PreferenceStore(const fs::path& file, const fs::path& ownFolder)
    : file_(file), ownFolder_(ownFolder) {
    open();
}

PreferenceStore::~PreferenceStore() {
    closeFile();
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
    if (!lock()) {
        return;
    }

    const std::string name = file_.string();
    OpenResult result = openFile(file_, &db_);
    if (result.outcome == Outcome::Ok) {
        result = readValues(db_, values_);
        if (result.outcome == Outcome::Ok && prepareStatements()) {
            return;
        }
        if (result.outcome == Outcome::Ok) {
            result = {Outcome::Unavailable, sqlite3_errmsg(db_)};
        }
        closeFile();
    }
    if (result.outcome == Outcome::Damaged && !ours) {
        refuse(result.reason);
        return;
    }
    if (result.outcome == Outcome::Unavailable && openReadOnlyCopy(result.reason)) {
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
            closeFile();
            log::error(what + "; moved it to " + aside.string() + " but cannot create a new one (" +
                       fresh.reason + ")" + memoryOnly);
        }
    } else {
        log::error("cannot open preference store " + name + " (" + result.reason + ")" +
                   memoryOnly);
    }
}

void PreferenceStore::refuse(const std::string& reason) {
    refused_ = true;
    log::error("preference store " + file_.string() + " is refused: " + reason +
               "; the file is left untouched and preferences are kept in memory only");
}

bool PreferenceStore::lock() {
    const fs::path lockFile = lockFileFor(file_);
    lock_ = std::make_unique<FileLock>(lockFile);
    if (lock_->state() != FileLock::State::HeldElsewhere) {
        return true;
    }
    // Two copies on one store would each play on their own values and overwrite each other's
    // progress key by key; the second one stops instead.
    inUse_ = true;
    lock_.reset();
    log::error("preference store " + file_.string() +
               " is in use by another running copy of the game (it holds " + lockFile.string() +
               "); only one copy can play on one store: close the other one first");
    return false;
}

bool PreferenceStore::openReadOnlyCopy(const std::string& reason) {
    // Only an intact store that is there; other failures are reported as such.
    std::error_code ec;
    if (!fs::is_regular_file(file_, ec)) {
        return false;
    }
    sqlite3* disk = nullptr;
    bool fresh = false;
    const bool journal = fs::exists(withSuffix(file_, "-wal"), ec);
    bool ok = openForReading(file_, /*immutable=*/!journal, &disk) == SQLITE_OK &&
              checkFile(disk, fresh).outcome == Outcome::Ok &&
              (fresh || readValues(disk, values_).outcome == Outcome::Ok);
    sqlite3_close_v2(disk);
    if (!ok) {
        values_.clear();
        return false;
    }
    // The session runs on the values in memory, so the game keeps its progress between scenes.
    readOnly_ = true;
    const fs::path folder = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
    const bool writable = access(file_.c_str(), W_OK) == 0 && access(folder.c_str(), W_OK) == 0;
    log::error("preference store " + file_.string() +
               (writable ? " cannot be written (" + reason + ")" : std::string(" is read-only")) +
               ": progress is shown but not saved");
    return true;
}

bool PreferenceStore::prepareStatements() {
    auto prepare = [this](const char* sql, sqlite3_stmt*& statement) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) ==
               SQLITE_OK;
    };
    return prepare("INSERT OR REPLACE INTO preferences (key, kind, value) VALUES (?1, ?2, ?3)",
                   set_) &&
           prepare("DELETE FROM preferences WHERE key = ?1", delete_) &&
           prepare("DELETE FROM preferences", deleteAll_);
}

void PreferenceStore::finalizeStatements() {
    for (sqlite3_stmt** statement : {&set_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
}

void PreferenceStore::closeFile() {
    finalizeStatements();
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

int PreferenceStore::getInt(const std::string& key, int defaultValue) const {
    const auto it = values_.find(key);
    const int* value = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

float PreferenceStore::getFloat(const std::string& key, float defaultValue) const {
    const auto it = values_.find(key);
    const float* value = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

std::string PreferenceStore::getString(const std::string& key,
                                       const std::string& defaultValue) const {
    const auto it = values_.find(key);
    const std::string* value =
        it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

void PreferenceStore::setInt(const std::string& key, int value) {
    write(key, value);
}

void PreferenceStore::setFloat(const std::string& key, float value) {
    write(key, value);
}

void PreferenceStore::setString(const std::string& key, const std::string& value) {
    write(key, value);
}

void PreferenceStore::write(const std::string& key, Value value) {
    if (db_) {
        sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(set_, 2, static_cast<int>(value.index()));
        if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_int(set_, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            sqlite3_bind_double(set_, 3, *f);
        } else if (const std::string* text = std::get_if<std::string>(&value)) {
            sqlite3_bind_text(set_, 3, text->data(), static_cast<int>(text->size()),
                              SQLITE_TRANSIENT);
        }
        persist(set_, key);
    }
    values_.insert_or_assign(key, std::move(value));
    if (observer_) {
        observer_(key, this->value(key));
    }
}

void PreferenceStore::persist(sqlite3_stmt* statement, const std::string& key) {
    const int rc = sqlite3_step(statement);
    // Read the message before reset, which may replace it.
    const std::string message = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE) {
        return;
    }
    // What the file holds stays as the last write that reached it; the session goes on in
    // memory, as on a store that was read-only from the start.
    closeFile();
    readOnly_ = true;
    log::error("cannot save preference \"" + key + "\" in " + file_.string() + " (" + message +
               "): progress is no longer saved; the game plays on with it in memory");
}

nlohmann::json PreferenceStore::value(const std::string& key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return nullptr;
    }
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) {
                return nullptr;
            } else {
                return v;
            }
        },
        it->second);
}

bool PreferenceStore::hasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void PreferenceStore::deleteKey(const std::string& key) {
    if (db_) {
        sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        persist(delete_, key);
    }
    values_.erase(key);
}

void PreferenceStore::deleteAll() {
    if (db_) {
        persist(deleteAll_, "*");
    }
    values_.clear();
}

void PreferenceStore::flush() {
    if (!db_) {
        return;
    }
    // TRUNCATE also empties the journal, leaving one self-contained file on disk.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    // Busy means another connection is reading; the writes are durable in the journal anyway,
    // so a failure (a disk too full to fold the journal in) is reported once, not every level.
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY && !checkpointFailed_) {
        checkpointFailed_ = true;
        log::error("cannot checkpoint preference store " + file_.string() + ": " +
                   sqlite3_errmsg(db_) + "; writes are still saved in its journal");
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
