#pragma once
// The player's preferences: typed values (integer, float, string) by string key, kept in one
// SQLite file. Every write is durable when the call returns, so a crash or a killed process
// never loses a setting the game has already acted on. The values are also held in memory,
// read once when the store opens and updated after each write reaches the file, so the game
// may read a preference every physics step without touching the disk.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>

#include <nlohmann/json.hpp>

struct sqlite3;
struct sqlite3_stmt;

namespace dd {

class FileLock;

/// A key holds one value of one kind. Reading it as another kind (getString on an int key,
/// getInt on a float key, ...) returns the reader's default; writing it with another kind
/// replaces the old value. Not thread-safe: use one store from one thread.
class PreferenceStore {
  public:
    /// Opens or creates the store file. Only a file that is recognisably ours is ever changed:
    /// - A file of ours that is damaged (not SQLite, or SQLite without our table layout, a
    ///   wrong application_id or failing its integrity check) is renamed to "<file>.damaged"
    ///   (replacing an older one), reported with one dd::log::error line naming the file, and
    ///   replaced by an empty store. A file is ours if it carries our application_id, or if it
    ///   lies inside `ownFolder` (the game's data folder, where only the game writes).
    /// - Anything else at the path (another program's file, a folder, a device) is refused:
    ///   left byte for byte as it was, one error line, refused() is true and the store keeps
    ///   preferences in memory. A missing folder is created only inside `ownFolder`; elsewhere
    ///   the path is refused too.
    /// - An intact store that cannot be written (a read-only file or folder) is read into
    ///   memory with one error line: its values are shown, writes last until the store closes.
    ///   So is an intact store that cannot be opened for writing for another reason (a full
    ///   disk).
    /// - A store of ours is locked for as long as this object lives (an advisory lock on
    ///   "<file>.lock", dropped by the system when the process ends, however it ends). If
    ///   another running copy of the game holds it, the file is left alone, one error line
    ///   says so, inUse() is true and the store keeps preferences in memory.
    /// - If even a fresh file cannot be created, falls back to an in-memory store with one
    ///   error line. Never throws for a bad file.
    /// A write that fails later (the disk filled up) keeps its value in memory like every
    /// later one, writes one error line saying progress is no longer saved, and leaves the
    /// store read-only from then on: the session plays on with what it has.
    explicit PreferenceStore(const std::filesystem::path& file,
                             const std::filesystem::path& ownFolder = {});
    /// Closes the file (SQLite checkpoints the journal into it), then releases the lock.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// Returns the int stored under key, or defaultValue if the key is missing or not an int.
    int getInt(const std::string& key, int defaultValue = 0) const;
    /// Returns the float stored under key, or defaultValue if missing or not a float.
    float getFloat(const std::string& key, float defaultValue = 0.0f) const;
    /// Returns the string stored under key, or defaultValue if missing or not a string.
    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    /// Stores an int under key (durable on return; see the constructor for a failing disk).
    void setInt(const std::string& key, int value);
    /// Stores a float under key (durable on return; see the constructor for a failing disk).
    void setFloat(const std::string& key, float value);
    /// Stores a string under key (durable on return; see the constructor for a failing disk).
    void setString(const std::string& key, const std::string& value);
    /// The stored value as json (an int, a float or a string), or null when the key is missing.
    nlohmann::json value(const std::string& key) const;
    /// True if key holds a value of any kind.
    bool hasKey(const std::string& key) const;
    /// Removes key and its value; a missing key is not an error.
    void deleteKey(const std::string& key);
    /// Removes every key.
    void deleteAll();
    /// Makes every earlier write durable (a checkpoint); writes are already durable when set*
    /// returns.
    void flush();
    /// The file given to the constructor (also when the store fell back to memory).
    const std::filesystem::path& file() const;
    /// True if the file was not ours to open and was left alone (see the constructor).
    bool refused() const { return refused_; }
    /// True if the store's values came from its file but nothing more is saved to it: the file
    /// cannot be written, or a write to it failed during the session.
    bool readOnly() const { return readOnly_; }
    /// True if another running copy of the game holds the store (see the constructor).
    bool inUse() const { return inUse_; }
    /// Called after every set* with the key and the new value (int, float or string json),
    /// also when the value is kept in memory only; the headless runner traces these. Deletes are
    /// not reported. Only one observer; pass {} to clear.
    void setWriteObserver(
        std::function<void(const std::string& key, const nlohmann::json& value)> observer);

    /// One stored value: its alternative is its kind as the file records it (1 int, 2 float,
    /// 3 string); monostate is a row of a kind this game does not know, which only hasKey sees.
    using Value = std::variant<std::monostate, int, float, std::string>;

  private:
    void open();
    // Refuses the file with one error line and keeps preferences in memory.
    void refuse(const std::string& reason);
    // Locks the store against other running copies; false (after its error line) if one holds
    // it. A lock that cannot be taken at all is no reason to stop: such a store is read-only.
    bool lock();
    // Reads an intact store that cannot be opened for writing into memory; false if it is not
    // one. `reason` says why writing failed.
    bool openReadOnlyCopy(const std::string& reason);
    bool prepareStatements();
    void finalizeStatements();
    void closeFile();
    // Saves the value to the file, if one is still being written, then keeps it in memory.
    void write(const std::string& key, Value value);
    // Steps a bound statement and resets it; on failure stops saving, with one error line
    // naming key.
    void persist(sqlite3_stmt* statement, const std::string& key);

    std::filesystem::path file_;
    std::filesystem::path ownFolder_;
    std::unordered_map<std::string, Value> values_;
    std::unique_ptr<FileLock> lock_;
    sqlite3* db_ = nullptr;  // null while the store keeps its values in memory only
    bool refused_ = false;
    bool readOnly_ = false;
    bool inUse_ = false;
    bool checkpointFailed_ = false;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::function<void(const std::string&, const nlohmann::json&)> observer_;
};

}  // namespace dd
