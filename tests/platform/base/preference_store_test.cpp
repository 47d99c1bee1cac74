#include "platform/base/preference_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/log.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes unaltered for comparison. A file that cannot be opened gives an
// empty string, not a failure.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Replaces whatever the file held; the folder must already exist.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL on a file with plain SQLite, to build files the store did not write.
void runSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // ASSERT macros return from the function they stand in, so a helper that uses them must return
    // void.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // The message is copied first because SQLite's buffer has to be freed before the assertion
    // below, which may return early. It stays null on success.
    std::string text = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

// Opens no store itself: a test first decides what lies at file_, then constructs the store over
// it.
class PreferenceStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dd::log::setStderr(false);
        std::string pattern = (fs::temp_directory_path() / "dd-prefs-XXXXXX").string();
        // mkdtemp writes the real name over the X's in place, so pattern names the folder only
        // after this call and needs a writable buffer.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "prefs.db";
        // The callback holds this, so TearDown has to remove it before the fixture is destroyed.
        // Levels other than Error are dropped.
        sink_ = dd::log::addSink([this](dd::log::Level level, std::string_view text) {
            if (level == dd::log::Level::Error) {
                // Makes an owned string, since the view need not outlive the call.
                errors_.emplace_back(text);
            }
        });
    }
    void TearDown() override {
        dd::log::removeSink(sink_);
        dd::log::setStderr(true);
        // With an error code a failed cleanup does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
    fs::path file_;
    // One entry per Error line in the order logged; tests index into it, so the order in which
    // they open stores matters.
    std::vector<std::string> errors_;
    int sink_ = 0;
};

TEST_F(PreferenceStoreTest, MissingKeysGiveDefaults) {
    dd::PreferenceStore store(file_);
    EXPECT_EQ(store.getInt("missing"), 0);
    EXPECT_EQ(store.getFloat("missing"), 0.0f);
    EXPECT_EQ(store.getString("missing"), "");
    EXPECT_EQ(store.getInt("missing", -7), -7);
    EXPECT_EQ(store.getFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(store.getString("missing", "fallback"), "fallback");
    EXPECT_FALSE(store.hasKey("missing"));
    EXPECT_EQ(store.file(), file_);
    // A missing key is an ordinary case and must not be logged as an error.
    EXPECT_TRUE(errors_.empty());
}

TEST_F(PreferenceStoreTest, ReadingAnotherKindGivesTheDefaultAndWritingReplacesTheKind) {
    dd::PreferenceStore store(file_);
    store.setInt("int", 12);
    store.setFloat("float", 1.5f);
    // Text that looks like a number must not be read as one.
    store.setString("string", "12");

    // Kinds are not converted even where nothing would be lost: the integer 12 read as a float
    // gives the default -1.0f, not 12.0f.
    EXPECT_EQ(store.getFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(store.getString("int", "d"), "d");
    EXPECT_EQ(store.getInt("float", -1), -1);
    EXPECT_EQ(store.getString("float", "d"), "d");
    EXPECT_EQ(store.getInt("string", -1), -1);
    EXPECT_EQ(store.getFloat("string", -1.0f), -1.0f);

    // The same key goes from integer to text to float. After each write the earlier kind must read
    // as absent, so a key holds one value and not one per kind.
    store.setString("int", "now text");
    EXPECT_EQ(store.getInt("int", -1), -1);
    EXPECT_EQ(store.getString("int"), "now text");
    store.setFloat("int", 0.75f);
    EXPECT_EQ(store.getString("int", "d"), "d");
    EXPECT_EQ(store.getFloat("int"), 0.75f);
}

TEST_F(PreferenceStoreTest, ValuesAndDeletesSurviveReopen) {
    const std::string nulInside("a\0b", 3);
    const std::string hostileKey = "x'); DROP TABLE preferences; --";
    // What the session that wrote them reads back, and the next session reads from the file.
    auto expectStored = [&](const dd::PreferenceStore& store) {
        EXPECT_EQ(store.getInt("max"), INT_MAX);
        EXPECT_EQ(store.getInt("min"), INT_MIN);
        EXPECT_EQ(store.getFloat("tiny"), 1e-30f);
        EXPECT_TRUE(std::isnan(store.getFloat("nan", 1.0f)));
        EXPECT_EQ(store.getFloat("inf"), -INFINITY);
        EXPECT_EQ(store.getString("utf8"), "Müllwagen 🚚");
        EXPECT_EQ(store.getString(nulInside), nulInside);
        EXPECT_FALSE(store.hasKey("a"));
        EXPECT_EQ(store.getString(""), "empty key");
        EXPECT_EQ(store.getString(hostileKey), "kept");
        EXPECT_FALSE(store.hasKey("deleted"));
        EXPECT_TRUE(store.hasKey("max"));
    };
    {
        dd::PreferenceStore store(file_);
        store.setInt("max", INT_MAX);
        store.setInt("min", INT_MIN);
        store.setFloat("tiny", 1e-30f);
        store.setFloat("nan", std::nanf(""));
        store.setFloat("inf", -INFINITY);
        store.setString("utf8", "Müllwagen 🚚");
        store.setString(nulInside, nulInside);
        store.setString("", "empty key");
        store.setString(hostileKey, "kept");
        store.setInt("deleted", 1);
        store.deleteKey("deleted");
        store.deleteKey("never there");
        expectStored(store);
    }
    {
        dd::PreferenceStore store(file_);
        expectStored(store);
        store.deleteAll();
        EXPECT_FALSE(store.hasKey("max"));
    }
    dd::PreferenceStore store(file_);
    EXPECT_FALSE(store.hasKey("max"));
    EXPECT_FALSE(store.hasKey(hostileKey));
    store.setInt("after", 3);
    EXPECT_EQ(store.getInt("after"), 3);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(PreferenceStoreTest, FlushCheckpointsIntoTheMainFile) {
    dd::PreferenceStore store(file_);
    store.setInt("coins", 250);
    store.setString("truck", "tipper");
    // The store is still open here, so the checkpoint checked below comes from flush and not from
    // closing the database.
    store.flush();
    // In write-ahead mode new writes land in the -wal file first. Size zero means they were moved
    // over and the journal truncated; file_size would throw if the journal were absent.
    EXPECT_EQ(fs::file_size(file_.string() + "-wal"), 0u);
    // The main file alone, without its journal, must now hold the writes.
    fs::path copy = dir_ / "copy.db";
    fs::copy_file(file_, copy);
    dd::PreferenceStore reopened(copy);
    EXPECT_EQ(reopened.getInt("coins"), 250);
    EXPECT_EQ(reopened.getString("truck"), "tipper");
    EXPECT_TRUE(errors_.empty());
}

TEST_F(PreferenceStoreTest, ObserverSeesEachWriteWithItsKind) {
    dd::PreferenceStore store(file_);
    std::vector<std::pair<std::string, nlohmann::json>> seen;
    store.setWriteObserver([&](const std::string& key, const nlohmann::json& value) {
        seen.emplace_back(key, value);
    });
    store.setInt("level", 3);
    store.setFloat("volume", 0.5f);
    store.setString("name", "Ada");
    store.deleteKey("level");
    // Four calls but three entries: deleteKey is not reported to the observer.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, "level");
    EXPECT_TRUE(seen[0].second.is_number_integer());
    EXPECT_EQ(seen[0].second, 3);
    EXPECT_EQ(seen[1].first, "volume");
    EXPECT_TRUE(seen[1].second.is_number_float());
    // 0.5 is exact in both float and double, so widening does not change it. A value such as 0.1f
    // would not compare equal to 0.1.
    EXPECT_EQ(seen[1].second, 0.5);
    EXPECT_EQ(seen[2].second, "Ada");

    // An empty function switches the observer off, so the next write leaves the count at 3.
    store.setWriteObserver({});
    store.setInt("level", 4);
    EXPECT_EQ(seen.size(), 3u);
}

// One row of the bad-file tables. The name becomes part of the test name, so it must be unique
// within a table and made of characters GoogleTest accepts there.
struct BadFile {
    const char* name;
    void (*make)(const fs::path& file);
    bool carriesOurId;  ///< recognisably ours wherever it lies
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadFile.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const BadFile& file, std::ostream* out) {
    *out << file.name;
}

// Plain text without a SQLite header, so it is not a database at all.
void makePasswordFile(const fs::path& file) {
    writeBytes(file,
               "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/usr/sbin:/usr/sbin/nologin\n");
}

// Another program's store in write-ahead mode, its journal still beside it.
void makeForeignWithJournal(const fs::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // With automatic checkpoints off, the table and its row stay in the -wal file, which gives the
    // copy below a journal that matters.
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE t "
                           "(a); INSERT INTO t VALUES (1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Copy the pair while the connection is open, so the journal is not folded back in.
    fs::copy_file(file, fs::path(file.string() + ".copy"));
    fs::copy_file(fs::path(file.string() + "-wal"), fs::path(file.string() + ".copy-wal"));
    // Closing the last connection folds the journal in and deletes it. That is why the copies take
    // over the real names only afterwards: SQLite finds a journal by name, prefs.db-wal beside
    // prefs.db.
    sqlite3_close(db);
    fs::remove(file);
    fs::rename(fs::path(file.string() + ".copy"), file);
    fs::rename(fs::path(file.string() + ".copy-wal"), fs::path(file.string() + "-wal"));
}

void makeRandomBytes(const fs::path& file) {
    // A fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string bytes(8192, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(rng());
    }
    writeBytes(file, bytes);
}

// A healthy database with neither our application_id nor a preferences table.
void makeForeignSchema(const fs::path& file) {
    runSql(file,
           "CREATE TABLE scores (player TEXT, points INTEGER); INSERT INTO scores VALUES "
           "('someone', 10)");
}

// Has a preferences table, but a different application_id. The row is marked as not ours, so the
// id decides and not the layout.
void makeOurLayoutOtherApplication(const fs::path& file) {
    runSql(file,
           "PRAGMA application_id=1234; CREATE TABLE preferences (key TEXT PRIMARY KEY NOT "
           "NULL, kind INTEGER NOT NULL, value)");
}

// The reverse case: the id marks the file as ours although the table is absent, so it is set aside
// even outside the game's folder.
void makeOurIdWithoutOurTable(const fs::path& file) {
    runSql(file, "PRAGMA application_id=1145335922; CREATE TABLE other (a)");
}

// A real store whose table pages were overwritten: only the integrity check can tell.
void makeTrashedPages(const fs::path& file) {
    {
        dd::PreferenceStore store(file);
        // 400 values of 40 bytes make at least 16,000 bytes, enough to pass the three blocks of
        // 4096 (12,288 bytes) that the assertion below requires.
        for (int i = 0; i < 400; ++i) {
            store.setString("key" + std::to_string(i), std::string(40, 'v'));
        }
    }
    std::string bytes = readBytes(file);
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // Overwrites bytes 4096 to 12,287 and spares the first 4096. The SQLite header with the
    // application_id lies there, so the file still identifies itself as ours.
    for (size_t i = 4096; i < 3 * 4096; ++i) {
        bytes[i] = static_cast<char>(i * 31);
    }
    writeBytes(file, bytes);
}

class PreferenceStoreBadFileTest : public PreferenceStoreTest,
                                   public ::testing::WithParamInterface<BadFile> {};

TEST_P(PreferenceStoreBadFileTest, IsSetAsideOnceAndReplacedByAnEmptyStore) {
    GetParam().make(file_);
    // One maker opens a store itself. Nothing may be logged yet, so that the single error counted
    // below belongs to the open under test.
    ASSERT_TRUE(errors_.empty());
    const std::string original = readBytes(file_);
    const fs::path aside = dir_ / "prefs.db.damaged";
    // Leftovers of an earlier incident: the newly damaged file must take the place of the old one.
    writeBytes(aside, "an older damaged file");
    writeBytes(dir_ / "prefs.db.damaged-wal", "journal of the older damaged file");

    {
        // In the game's own folder every file at the store's path is an earlier one of ours.
        dd::PreferenceStore store(file_, dir_);
        // ASSERT rather than EXPECT, because the next line reads errors_[0].
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find(file_.string()), std::string::npos) << errors_[0];
        EXPECT_FALSE(store.refused());
        // Compared inside EXPECT_TRUE so that a mismatch does not print kilobytes of binary data.
        EXPECT_TRUE(readBytes(aside) == original);
        // A stale journal left here would be taken by SQLite for the journal of the file just set
        // aside.
        EXPECT_FALSE(fs::exists(dir_ / "prefs.db.damaged-wal"));
        // The maker of trashed pages wrote key1; none of the old contents may show in the
        // replacement.
        EXPECT_FALSE(store.hasKey("key1"));
        store.setInt("fresh", 1);
        EXPECT_EQ(store.getInt("fresh"), 1);
    }
    // The replacement is a proper store: it opens quietly next time and kept its write.
    dd::PreferenceStore reopened(file_);
    // Still the one line from the first open; reopening adds none.
    EXPECT_EQ(errors_.size(), 1u);
    EXPECT_EQ(reopened.getInt("fresh"), 1);
}

// Outside the game's own folder only a file with our application_id is ours to set aside;
// anything else is refused and left byte for byte as it was, journal files included.
INSTANTIATE_TEST_SUITE_P(
    Files, PreferenceStoreBadFileTest,
    ::testing::Values(BadFile{"RandomBytes", makeRandomBytes, false},
                      BadFile{"PasswordFile", makePasswordFile, false},
                      BadFile{"ForeignSchema", makeForeignSchema, false},
                      BadFile{"OurLayoutOtherApplication", makeOurLayoutOtherApplication, false},
                      BadFile{"OurIdWithoutOurTable", makeOurIdWithoutOurTable, true},
                      BadFile{"TrashedPages", makeTrashedPages, true}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; });

// A separate suite name allows its own table of files, which adds the foreign database with a
// journal.
class PreferenceStoreOutsideOurFolderTest : public PreferenceStoreBadFileTest {};

TEST_P(PreferenceStoreOutsideOurFolderTest, OnlyOursIsSetAsideTheRestIsLeftUntouched) {
    GetParam().make(file_);
    // The store's own folder is the subfolder data, while file_ lies one level up and so outside
    // it.
    const fs::path otherFolder = dir_ / "data";
    fs::create_directory(otherFolder);
    // Snapshot by file name, taken before the store opens. Journals are included; the subfolder is
    // not a regular file and is skipped.
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        if (entry.is_regular_file()) {
            before[entry.path().filename().string()] = readBytes(entry.path());
        }
    }
    {
        dd::PreferenceStore store(file_, otherFolder);
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find(file_.string()), std::string::npos) << errors_[0];
        EXPECT_EQ(store.refused(), !GetParam().carriesOurId) << errors_[0];
        // Even a refused store must take writes and give them back for the rest of the session.
        store.setInt("session", 1);
        EXPECT_EQ(store.getInt("session"), 1);
    }
    // Setting a file aside changes the folder by design, so the comparison of the whole folder
    // applies only to refused files.
    if (GetParam().carriesOurId) {
        EXPECT_TRUE(readBytes(dir_ / "prefs.db.damaged") == before["prefs.db"]);
        return;
    }
    std::map<std::string, std::string> after;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        if (entry.is_regular_file()) {
            after[entry.path().filename().string()] = readBytes(entry.path());
        }
    }
    EXPECT_TRUE(after == before);
    // Names the file that differs. A file that vanished is caught by the comparison above, not
    // here. The count test comes first so that before[name] does not insert an entry.
    for (const auto& [name, bytes] : after) {
        EXPECT_TRUE(before.count(name) && before[name] == bytes) << name << " changed or appeared";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PreferenceStoreOutsideOurFolderTest,
    ::testing::Values(BadFile{"RandomBytes", makeRandomBytes, false},
                      BadFile{"PasswordFile", makePasswordFile, false},
                      BadFile{"ForeignSchema", makeForeignSchema, false},
                      BadFile{"ForeignWithJournal", makeForeignWithJournal, false},
                      BadFile{"OurLayoutOtherApplication", makeOurLayoutOtherApplication, false},
                      BadFile{"OurIdWithoutOurTable", makeOurIdWithoutOurTable, true},
                      BadFile{"TrashedPages", makeTrashedPages, true}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; });

TEST_F(PreferenceStoreTest, RefusesSpecialFilesAndFoldersAndCreatesFoldersOnlyInItsOwn) {
    {
        // The null device: no journal may appear beside it.
        dd::PreferenceStore store("/dev/null", dir_);
        EXPECT_TRUE(store.refused());
        EXPECT_FALSE(fs::exists("/dev/null-wal") || fs::exists("/dev/null-journal") ||
                     fs::exists("/dev/null.damaged"));
    }
    {
        fs::create_directory(dir_ / "folder");
        dd::PreferenceStore store(dir_ / "folder", dir_);
        EXPECT_TRUE(store.refused());
        EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
    }
    {
        const fs::path own = dir_ / "own";
        fs::create_directory(own);
        // Two folder levels are missing and lie outside own, so neither may be created.
        dd::PreferenceStore store(dir_ / "elsewhere" / "deeper" / "prefs.db", own);
        EXPECT_TRUE(store.refused());
        EXPECT_FALSE(fs::exists(dir_ / "elsewhere"));
    }
    // One error for each of the three refusals above, in that order; index 2 is the missing
    // folder.
    ASSERT_EQ(errors_.size(), 3u);
    EXPECT_NE(errors_[0].find("/dev/null"), std::string::npos) << errors_[0];
    EXPECT_NE(errors_[2].find("does not exist"), std::string::npos) << errors_[2];

    // Inside its own folder the store makes the folders it needs.
    dd::PreferenceStore store(dir_ / "own" / "saves" / "prefs.db", dir_ / "own");
    EXPECT_FALSE(store.refused());
    store.setInt("kept", 5);
    EXPECT_TRUE(fs::is_regular_file(dir_ / "own" / "saves" / "prefs.db"));
    EXPECT_EQ(errors_.size(), 3u);
}

// The store file and its folder made read-only; as root, whom permissions do not stop, the
// check runs in a child that has given up root.
TEST_F(PreferenceStoreTest, AReadOnlyStoreShowsItsValuesWithOneErrorLineAndSavesNothing) {
    {
        dd::PreferenceStore store(file_);
        store.setInt("LevelID", 4);
        store.setString("truck", "tipper");
    }
    // Taken after the scope has closed the store, as the reference for an unchanged file.
    const std::string original = readBytes(file_);
    fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The child may run under another user id and then has only the rights given to others, so it
    // needs read on the file and read and search on the folder. Without write on the folder SQLite
    // cannot create journal files either.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // setuid as root cannot be undone, hence the child process.
        if (geteuid() == 0 && setuid(65534) != 0) {
            // _exit skips destructors and the rest of GoogleTest, so the child does not run
            // TearDown and delete the parent's folder. The codes 10 to 14 tell which step failed.
            _exit(10);
        }
        dd::PreferenceStore store(file_);
        // Shown: the stored progress. Kept for the session: new writes. Saved: nothing.
        if (store.getInt("LevelID") != 4 || store.getString("truck") != "tipper")
            _exit(11);
        store.setInt("LevelID", 5);
        if (store.getInt("LevelID") != 5)
            _exit(12);
        store.flush();
        if (!store.readOnly() || store.refused())
            _exit(13);
        // After the fork errors_ is the child's own copy; the parent does not see these lines. The
        // rejected write and the flush must not add a second one.
        if (errors_.size() != 1 || errors_[0].find("read-only") == std::string::npos)
            _exit(14);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Restored before any assertion about the child can return early, since TearDown needs write
    // permission to empty the folder.
    fs::permissions(dir_, fs::perms::owner_all);
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
    // The exit code means something only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(readBytes(file_) == original);
    dd::PreferenceStore store(file_);
    // The child's 5 lived in its memory only.
    EXPECT_EQ(store.getInt("LevelID"), 4);
}

// A disk that fills up during play, made by a cap on file sizes in a child (the signal that
// would end it is ignored, so writes past the cap fail as on a full disk).
TEST_F(PreferenceStoreTest, AWriteThatFailsKeepsTheSessionInMemoryWithOneErrorLine) {
    constexpr int kWrites = 60;
    auto valueOf = [](int i) { return std::string(2000, static_cast<char>('a' + i % 26)); };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit cap{64 * 1024, 64 * 1024};
        signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &cap) != 0)
            _exit(200);
        dd::PreferenceStore store(file_);
        int failedAt = -1;
        for (int i = 0; i < kWrites; ++i) {
            store.setString("k" + std::to_string(i), valueOf(i));
            if (failedAt < 0 && !errors_.empty())
                failedAt = i;
        }
        // Everything the session wrote, before the failure and after it, reads back.
        for (int i = 0; i < kWrites; ++i) {
            if (store.getString("k" + std::to_string(i)) != valueOf(i))
                _exit(201);
        }
        store.deleteKey("k0");
        store.setInt("LevelID", 7);
        if (store.hasKey("k0") || store.getInt("LevelID") != 7 || !store.readOnly())
            _exit(202);
        store.flush();
        if (errors_.size() != 1 || errors_[0].find("no longer saved") == std::string::npos ||
            errors_[0].find(file_.string()) == std::string::npos)
            _exit(203);
        // At least one write reached the file before the cap, and one did not.
        _exit(failedAt > 0 ? failedAt : 204);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const int failedAt = WEXITSTATUS(status);
    ASSERT_LT(failedAt, kWrites) << "child check " << failedAt << " failed";

    // The file holds every write made before the failure, none after it, and is not damaged.
    dd::PreferenceStore reopened(file_);
    EXPECT_TRUE(errors_.empty()) << errors_[0];
    EXPECT_FALSE(fs::exists(file_.string() + ".damaged"));
    for (int i = 0; i < kWrites; ++i) {
        const std::string key = "k" + std::to_string(i);
        EXPECT_EQ(reopened.getString(key, "missing"), i < failedAt ? valueOf(i) : "missing") << key;
    }
    EXPECT_FALSE(reopened.hasKey("LevelID"));
}

// A second store on one file, as a second running copy of the game opens it, also by another
// path to the same file: it is in use, reads and saves nothing, and the first plays on.
TEST_F(PreferenceStoreTest, ASecondStoreOnTheSameFileIsInUseAndSavesNothing) {
    fs::create_symlink(file_, dir_ / "link.db");
    auto first = std::make_unique<dd::PreferenceStore>(file_);
    first->setInt("LevelID", 3);
    for (const fs::path& path : {file_, dir_ / "link.db", dir_ / "." / "prefs.db"}) {
        SCOPED_TRACE(path.string());
        errors_.clear();
        dd::PreferenceStore second(path);
        EXPECT_TRUE(second.inUse());
        EXPECT_FALSE(second.refused());
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find("in use by another running copy"), std::string::npos)
            << errors_[0];
        EXPECT_NE(errors_[0].find(path.string()), std::string::npos) << errors_[0];
        EXPECT_EQ(second.getInt("LevelID"), 0);
        second.setInt("LevelID", 9);
        EXPECT_EQ(second.getInt("LevelID"), 9);
    }
    EXPECT_EQ(first->getInt("LevelID"), 3);
    first->setInt("LevelID", 4);
    first.reset();

    // Once the first has closed, the store opens again as usual.
    errors_.clear();
    dd::PreferenceStore next(file_);
    EXPECT_FALSE(next.inUse());
    EXPECT_EQ(next.getInt("LevelID"), 4);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(PreferenceStoreTest, FallsBackToMemoryWhenNoFileCanBeCreated) {
    // A regular file where the directory should be: neither root nor anyone can create it.
    writeBytes(dir_ / "not-a-dir", "x");
    const fs::path file = dir_ / "not-a-dir" / "prefs.db";
    dd::PreferenceStore store(file);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find(file.string()), std::string::npos) << errors_[0];
    EXPECT_EQ(store.file(), file);
    store.setString("still", "works");
    EXPECT_EQ(store.getString("still"), "works");
    // With no file behind the store, flush has nothing to save and must not log again.
    store.flush();
    EXPECT_EQ(errors_.size(), 1u);
    EXPECT_EQ(readBytes(dir_ / "not-a-dir"), "x");
}

// The child writes keys as fast as it can and reports each one on the pipe only after set*
// returned. Killing it at a random moment must never lose a reported write.
TEST_F(PreferenceStoreTest, AcknowledgedWritesSurviveSigkill) {
    // A new seed each run varies the kill times; the trace prints it on failure so the delays can
    // be repeated.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayMicros(0, 8000);
    int acknowledged = 0;
    int killedMidway = 0;

    for (int trial = 0; trial < 200; ++trial) {
        // Trials 0, 25, 50 and so on up to 175 start afresh. The others reopen a file that has
        // already been through earlier kills.
        if (trial % 25 == 0) {
            // Now and then start from no file, so some kills land while the store is created.
            for (const char* suffix : {"", "-wal", "-shm"}) {
                // The journal files go too, since SQLite would otherwise pair old ones with the
                // new database. Removing a file that is absent is not an error.
                fs::remove(fs::path(file_.string() + suffix));
            }
        }
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            dd::PreferenceStore store(file_);
            auto report = [&](const std::string& line) {
                std::string text = line + "\n";
                // A line far shorter than PIPE_BUF enters the pipe in one piece, so a kill cannot
                // leave half a line for the parent to parse.
                if (write(fds[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
                    _exit(2);
                }
            };
            // Keeps the keys of this trial apart from those of earlier trials in the same file.
            const std::string prefix = "t" + std::to_string(trial) + ".";
            for (int i = 0; i < 100000; ++i) {
                const std::string key = prefix + std::to_string(i);
                switch (i % 3) {
                    case 0:
                        // Differs for every trial and index, so a value left from another trial
                        // cannot pass. The largest, 199 * 100000 + 99999 = 19,999,999, fits an
                        // int.
                        store.setInt(key, trial * 100000 + i);
                        report(key + "=" + std::to_string(trial * 100000 + i));
                        break;
                    case 1:
                        // Quarters up to 99999.25 are exact in a float, so the text "4.25" parses
                        // back to the very value stored and can be compared with ==.
                        store.setFloat(key, static_cast<float>(i) + 0.25f);
                        report(key + "=" + std::to_string(i) + ".25");
                        break;
                    default:
                        store.setString(key, "value " + key);
                        report(key + "=value " + key);
                }
                // One key overwritten again and again: the newest acknowledged value counts.
                store.setInt(prefix + "counter", i);
                report(prefix + "counter=" + std::to_string(i));
            }
            _exit(0);
        }
        // While the parent held a write end, its reads would never see end of file after the child
        // dies.
        close(fds[1]);
        std::string reported;
        char buffer[4096];
        if (trial % 2 == 1) {
            // Odd trials count the delay from the first acknowledged write, so on a slow disk
            // the kills still land among the writes and not only in the open.
            ssize_t n = 0;
            // Stops at the first newline or at end of file. What was read is kept, since those
            // lines count as acknowledged too.
            while (reported.find('\n') == std::string::npos &&
                   (n = read(fds[0], buffer, sizeof buffer)) > 0) {
                reported.append(buffer, static_cast<size_t>(n));
            }
        }
        usleep(static_cast<useconds_t>(delayMicros(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        killedMidway += WIFSIGNALED(status) ? 1 : 0;
        // Data in a pipe outlives its writer, so reports sent just before the kill are still
        // collected here.
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
            reported.append(buffer, static_cast<size_t>(n));
        }
        close(fds[0]);

        dd::PreferenceStore store(file_);
        ASSERT_TRUE(errors_.empty()) << "trial " << trial << ": " << errors_[0];
        // An interrupted write is a normal state to recover from and must not be mistaken for
        // damage.
        ASSERT_FALSE(fs::exists(file_.string() + ".damaged")) << "trial " << trial;
        const std::string counterKey = "t" + std::to_string(trial) + ".counter";
        // -1 means that no counter write was acknowledged, and the counter check is then skipped.
        int lastCounter = -1;
        std::istringstream lines(reported);
        for (std::string line; std::getline(lines, line);) {
            ++acknowledged;
            const auto eq = line.find('=');
            const std::string key = line.substr(0, eq);
            const std::string value = line.substr(eq + 1);
            if (key == counterKey) {
                // Lines arrive in order, so the last one seen is the newest acknowledged value.
                lastCounter = std::stoi(value);
                continue;
            }
            // Recovers the child's i from the key: "t12.7" gives 7, and 7 % 3 = 1 selects the
            // float branch, as it did in the child.
            const int index = std::stoi(key.substr(key.find('.') + 1));
            switch (index % 3) {
                case 0:
                    ASSERT_EQ(store.getInt(key, -1), std::stoi(value)) << key;
                    break;
                case 1:
                    ASSERT_EQ(store.getFloat(key, -1.0f), std::stof(value)) << key;
                    break;
                default:
                    ASSERT_EQ(store.getString(key, "<missing>"), value) << key;
            }
        }
        if (lastCounter >= 0) {
            // The write after the last acknowledged one may have landed before the kill.
            const int stored = store.getInt(counterKey, -1);
            // If the last report was 41, the file may hold 41 or 42: the child stores before it
            // reports. A smaller value would be a lost write.
            ASSERT_TRUE(stored == lastCounter || stored == lastCounter + 1)
                << counterKey << " is " << stored << ", last acknowledged " << lastCounter;
        }
    }
    // Guards against a test that passes because the child never got to write anything.
    EXPECT_GE(acknowledged, 100);
    // More than 150 of the 200 children must have died by the signal; otherwise the kills missed
    // the writing.
    EXPECT_GT(killedMidway, 150);
}

}  // namespace
