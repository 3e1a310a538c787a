/*
 * Keeps channels and reminders in an SQLite file and turns scheduled reminders into shown ones
 * when their time comes. The constructor checks and opens the file, starting afresh once if it is
 * damaged, and reads the channels into channels_, which registerChannel refreshes and schedule
 * consults. Changes go to the file first and to the optional deliverer afterwards, so a refused
 * write leaves the desktop as it was. deliverDue selects and then claims in separate steps,
 * because other processes may use the same file.
 */
#include "platform/notify/local_notifications.h"

#include <sqlite3.h>

#include <algorithm>
#include <sstream>

#include "platform/log.h"
#include "platform/store/sqlite_file.h"

namespace platform::notify {

namespace fs = std::filesystem;

namespace {

// WAL keeps every commit atomic; NORMAL sync skips the fsync per commit, so a
// crash of the game loses nothing and a power cut at worst the last moments'
// changes, never the file. The game schedules several reminders in one frame.
constexpr const char* kSetup[] = {"PRAGMA busy_timeout=1000", "PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"};

// IF NOT EXISTS leaves a table that is already there untouched, whatever its columns, so
// openSchedule has to probe the columns afterwards.
constexpr const char* kCreate[] = {
    "CREATE TABLE IF NOT EXISTS channels(id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, description TEXT NOT NULL,"
    " importance INTEGER NOT NULL, bypass_dnd INTEGER NOT NULL, show_badge INTEGER NOT NULL, lights INTEGER NOT NULL,"
    " vibration INTEGER NOT NULL, vibration_pattern TEXT NOT NULL, lock_screen INTEGER NOT NULL) WITHOUT ROWID",
    "CREATE TABLE IF NOT EXISTS reminders(id INTEGER PRIMARY KEY NOT NULL, channel TEXT NOT NULL, title TEXT NOT NULL,"
    " text TEXT NOT NULL, badge INTEGER NOT NULL, data TEXT NOT NULL, fire TEXT NOT NULL,"
    " state TEXT NOT NULL CHECK(state IN ('scheduled', 'shown')))",
};
// Matches deliverDue's condition, an exact state and a range of fire times, so the frequent check
// need not read the whole table.
constexpr const char* kCreateIndex = "CREATE INDEX IF NOT EXISTS reminders_due ON reminders(state, fire)";

// Columns are read back by position: a change in this order has to be repeated in channels(), and
// one in kSelectReminders in reminderFrom().
constexpr const char* kSelectChannels =
    "SELECT id, name, description, importance, bypass_dnd, show_badge, lights, vibration, vibration_pattern,"
    " lock_screen FROM channels ORDER BY id";
constexpr const char* kSelectReminders =
    "SELECT id, channel, title, text, badge, data, fire, state FROM reminders";

// {0, 250} becomes "0,250", and an empty pattern becomes empty text, which splitPattern turns back
// into an empty pattern.
std::string joinPattern(const std::vector<long>& pattern) {
    std::string out;
    for (long v : pattern) out += (out.empty() ? "" : ",") + std::to_string(v);
    return out;
}

// Parts that are not numbers, or do not fit a long, are skipped: "0,x,250" gives {0, 250}.
std::vector<long> splitPattern(const std::string& text) {
    std::vector<long> out;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        try {
            out.push_back(std::stol(part));
        } catch (const std::exception&) {
        }
    }
    return out;
}

} // namespace

namespace detail {

// Owns the connection. Closing a null handle does nothing, so an object that never got as far as
// opening a file can be destroyed too.
struct ScheduleDatabase {
    sqlite3* handle = nullptr;
    ~ScheduleDatabase() { sqlite3_close_v2(handle); }
    std::string error() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }

    // One prepared statement, finalized when it goes out of scope.
    class Statement {
    public:
        // A failed prepare does not throw; the code is kept, and run() returns it later. Callers
        // can therefore bind and run without a check in between.
        Statement(ScheduleDatabase& db, const char* sql) {
            rc_ = sqlite3_prepare_v2(db.handle, sql, -1, &stmt_, nullptr);
            prepared_ = rc_ == SQLITE_OK;
        }
        ~Statement() { sqlite3_finalize(stmt_); }
        bool ok() const { return prepared_; }
        int code() const { return rc_; }
        Statement& bind(int i, int v) {
            sqlite3_bind_int(stmt_, i, v);
            return *this;
        }
        Statement& bind(int i, const std::string& v) {
            // SQLITE_TRANSIENT makes SQLite copy the text, so temporaries such as the result of
            // toIso() may be bound. Parameters count from 1, result columns from 0.
            sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            return *this;
        }
        /// Steps once; true while there is a row.
        bool row() {
            if (!ok()) return false;
            rc_ = sqlite3_step(stmt_);
            // False stands for the end of the rows as well as for an error; code() tells them
            // apart.
            return rc_ == SQLITE_ROW;
        }
        /// Runs to the end; the SQLite code (SQLITE_OK when it worked).
        int run() {
            if (!ok()) return rc_;
            while (row()) {
            }
            return rc_ == SQLITE_DONE ? SQLITE_OK : rc_;
        }
        int integer(int col) const { return sqlite3_column_int(stmt_, col); }
        std::string text(int col) const {
            // The text is fetched before its length, because sqlite3_column_bytes then reports the
            // size of that same UTF-8 form. A NULL column reads as empty.
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
            return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
        }

    private:
        sqlite3_stmt* stmt_ = nullptr;
        bool prepared_ = false;
        int rc_ = SQLITE_OK;
    };

    // Runs a statement that changes the schedule; a refusal is a NotifyError.
    int change(Statement& s, const fs::path& file, const char* what) {
        const int rc = s.run();
        if (rc != SQLITE_OK) throw NotifyError(std::string("Could not ") + what + " in " + file.string() + ": " + error());
        // The number of rows touched: 0 when the condition matched none, which is no error.
        // deliverDue uses it to see whether its claim succeeded.
        return sqlite3_changes(handle);
    }
};

} // namespace detail

namespace {

using Statement = detail::ScheduleDatabase::Statement;

// Opens and prepares the file, returning nothing on success. The damaged flag of a failure decides
// what the constructor does next: move the file aside, or give up and leave it in place.
std::optional<OpenFailure> openSchedule(const fs::path& file, detail::ScheduleDatabase& db) {
    const auto fail = [&](int rc, const std::string& what) {
        return OpenFailure{isDamageCode(rc), what + ": " + db.error()};
    };
    if (auto failure = openReadWrite(file, &db.handle)) return failure;
    int rc = SQLITE_OK;
    {
        // Checked before anything is changed, so a moved-aside copy is exactly what was found. The full check,
        // not the quick one: an index out of step with its rows (which the quick check misses) would make
        // due reminders go missing or come twice.
        Statement check(db, "PRAGMA integrity_check");
        // The check reports "ok" as its single row when all is well, otherwise a description of a
        // problem. The block finalizes the statement before the setup below, since an unfinished
        // read would stand in the way of the switch to WAL.
        if (!check.row()) return fail(check.code(), "cannot check it");
        if (check.text(0) != "ok") return OpenFailure{true, "it failed its integrity check (" + check.text(0) + ")"};
    }
    for (const char* sql : kSetup) {
        Statement s(db, sql);
        if ((rc = s.run()) != SQLITE_OK) return fail(rc, "cannot set it up");
    }
    for (const char* sql : kCreate) {
        Statement s(db, sql);
        if ((rc = s.run()) != SQLITE_OK) return fail(rc, "cannot create its tables");
    }
    // Tables of the same names from some other program do not have our columns.
    for (const char* sql : {kSelectChannels, kSelectReminders}) {
        // Preparing is enough to test the columns, as SQLite resolves their names then; no row is
        // read.
        Statement s(db, sql);
        if (!s.ok()) return OpenFailure{true, "it is not a reminder schedule (" + db.error() + ")"};
    }
    // Left until after the probe, when the columns that the index names are known to exist.
    Statement index(db, kCreateIndex);
    if ((rc = index.run()) != SQLITE_OK) return fail(rc, "cannot create its tables");
    return std::nullopt;
}

Reminder reminderFrom(const Statement& s) {
    Reminder r;
    r.id = s.integer(0);
    r.channelId = s.text(1);
    r.title = s.text(2);
    r.text = s.text(3);
    r.badge = s.integer(4);
    r.data = s.text(5);
    // A fire time that fromIso cannot read becomes a default LocalDateTime rather than an error.
    r.fire = fromIso(s.text(6)).value_or(LocalDateTime{});
    r.state = s.text(7) == "shown" ? ReminderState::Shown : ReminderState::Scheduled;
    return r;
}

} // namespace

LocalNotifications::LocalNotifications(const fs::path& file, std::shared_ptr<const WallClock> clock)
    : file_(file), clock_(std::move(clock)), db_(std::make_unique<detail::ScheduleDatabase>()) {
    // One attempt, and one more if the file was damaged. A second failure of either kind ends in
    // the exception below, so this cannot loop.
    std::optional<OpenFailure> failure = openSchedule(file_, *db_);
    if (failure && failure->damaged) {
        // Replacing the object closes the old connection before the file is moved, and gives the
        // second attempt a fresh handle.
        db_ = std::make_unique<detail::ScheduleDatabase>();
        try {
            movedAside_ = moveDamagedAside(file_, *clock_);
        } catch (const fs::filesystem_error& e) {
            throw NotifyError("Cannot move the damaged reminder schedule " + file_.string() +
                              " aside: " + e.code().message());
        }
        log::warn("Reminder schedule ", file_.string(), " is damaged (", failure->message, "); moved it to ",
                  movedAside_->string(), " and started a fresh schedule");
        failure = openSchedule(file_, *db_);
    }
    if (failure) throw NotifyError("Cannot use the reminder schedule " + file_.string() + ": " + failure->message);
    channels_ = channels();
}

// Defined here because destroying db_ needs the complete ScheduleDatabase, which this file
// defines.
LocalNotifications::~LocalNotifications() = default;

void LocalNotifications::registerChannel(const Channel& c) {
    // The game registers its channel before every reminder; only a change is written.
    for (const Channel& known : channels_) {
        if (known == c) return;
    }
    // An upsert: a new id is inserted, while a known one has its other columns overwritten in
    // place.
    Statement s(*db_, "INSERT INTO channels VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"
                      " ON CONFLICT(id) DO UPDATE SET name = excluded.name, description = excluded.description,"
                      " importance = excluded.importance, bypass_dnd = excluded.bypass_dnd,"
                      " show_badge = excluded.show_badge, lights = excluded.lights, vibration = excluded.vibration,"
                      " vibration_pattern = excluded.vibration_pattern, lock_screen = excluded.lock_screen");
    s.bind(1, c.id).bind(2, c.name).bind(3, c.description).bind(4, static_cast<int>(c.importance));
    s.bind(5, c.canBypassDnd ? 1 : 0).bind(6, c.canShowBadge ? 1 : 0).bind(7, c.enableLights ? 1 : 0);
    s.bind(8, c.enableVibration ? 1 : 0).bind(9, joinPattern(c.vibrationPattern));
    s.bind(10, static_cast<int>(c.lockScreenVisibility));
    db_->change(s, file_, "register a channel");
    // Read back from the file, so the comparison above and the check in schedule() work with what
    // was stored.
    channels_ = channels();
}

void LocalNotifications::schedule(const Reminder& r) {
    // Looks at the channels held in memory: those found when the file was opened or last read back
    // by registerChannel. A channel that another process adds later is not seen here.
    const bool known = std::any_of(channels_.begin(), channels_.end(), [&](const Channel& c) { return c.id == r.channelId; });
    if (!known)
        throw NotifyError("Cannot schedule reminder " + std::to_string(r.id) + ": no channel \"" + r.channelId +
                          "\" is registered");
    // The state is always written as 'scheduled', whatever r.state says, so replacing a shown
    // reminder makes it wait for its fire time again. A fire time already past is picked up by the
    // next deliverDue.
    Statement s(*db_, "INSERT OR REPLACE INTO reminders VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, 'scheduled')");
    s.bind(1, r.id).bind(2, r.channelId).bind(3, r.title).bind(4, r.text).bind(5, r.badge).bind(6, r.data);
    s.bind(7, toIso(r.fire));
    db_->change(s, file_, "schedule a reminder");
    // A replaced reminder that was on the desktop goes away, as on a phone.
    if (deliverer_) deliverer_->withdraw(r.id);
}

void LocalNotifications::cancel(int id) {
    Statement s(*db_, "DELETE FROM reminders WHERE id = ?1");
    s.bind(1, id);
    // Deleting no row counts as success, which is what makes an unknown id harmless.
    db_->change(s, file_, "cancel a reminder");
    if (deliverer_) deliverer_->withdraw(id);
}

void LocalNotifications::cancelAllShown() {
    // The ids are collected before the delete, because afterwards nothing in the file says which
    // notifications to withdraw.
    std::vector<int> shown;
    {
        Statement s(*db_, "SELECT id FROM reminders WHERE state = 'shown' ORDER BY id");
        while (s.row()) shown.push_back(s.integer(0));
    }
    Statement s(*db_, "DELETE FROM reminders WHERE state = 'shown'");
    db_->change(s, file_, "cancel the shown reminders");
    if (deliverer_) {
        for (int id : shown) deliverer_->withdraw(id);
    }
}

bool LocalNotifications::openFrom(int id) {
    // Only a shown reminder can have opened the app; one still scheduled, cancelled or replaced
    // since is not found. The row itself stays, and openedFrom_ changes only on success.
    Statement s(*db_, "SELECT data FROM reminders WHERE id = ?1 AND state = 'shown'");
    s.bind(1, id);
    if (!s.row()) {
        log::info("No reminder ", id, " is shown, so the game starts as if opened normally");
        return false;
    }
    openedFrom_ = OpenedFrom{id, s.text(0)};
    return true;
}

std::vector<Reminder> LocalNotifications::deliverDue() {
    // Compared as text with the stored fire times. At "2027-03-07T10:00:00" a reminder for that
    // very second is due, while one ending in ":01" waits.
    const std::string now = toIso(clock_->localNow());
    std::vector<Reminder> due;
    {
        // The select is read to its end and finalized before the first update, so the claims do
        // not alter a result that is still being stepped through.
        Statement s(*db_, (std::string(kSelectReminders) + " WHERE state = 'scheduled' AND fire <= ?1 ORDER BY id").c_str());
        s.bind(1, now);
        while (s.row()) due.push_back(reminderFrom(s));
    }
    std::vector<Reminder> claimed;
    for (Reminder& r : due) {
        // Another process sharing the file may have claimed or replaced it since the select.
        Statement claim(*db_, "UPDATE reminders SET state = 'shown' WHERE id = ?1 AND state = 'scheduled' AND fire = ?2");
        // The fire time is part of the condition: if another process moved the reminder to a later
        // time since the select, the row no longer matches and stays scheduled.
        claim.bind(1, r.id).bind(2, toIso(r.fire));
        try {
            // Of two processes claiming the same reminder, one changes a row and the other gets 0
            // and skips it, so it is delivered once.
            if (db_->change(claim, file_, "mark a reminder shown") != 1) continue;
        } catch (const NotifyError& e) {
            log::error(e.what());
            // A failed write skips only this reminder. Its row is still scheduled, so a later call
            // tries again.
            continue;
        }
        r.state = ReminderState::Shown;
        claimed.push_back(r);
    }
    // Runs after the claims are stored. Without a deliverer the reminders still count as shown and
    // are returned.
    if (deliverer_) {
        for (const Reminder& r : claimed) deliverer_->show(r);
    }
    return claimed;
}

// Returns scheduled and shown reminders alike, ordered by id.
std::vector<Reminder> LocalNotifications::reminders() const {
    std::vector<Reminder> out;
    Statement s(*db_, (std::string(kSelectReminders) + " ORDER BY id").c_str());
    while (s.row()) out.push_back(reminderFrom(s));
    return out;
}

std::vector<Channel> LocalNotifications::channels() const {
    std::vector<Channel> out;
    Statement s(*db_, kSelectChannels);
    while (s.row()) {
        Channel c;
        c.id = s.text(0);
        c.name = s.text(1);
        c.description = s.text(2);
        c.importance = static_cast<Importance>(s.integer(3));
        c.canBypassDnd = s.integer(4) != 0;
        c.canShowBadge = s.integer(5) != 0;
        c.enableLights = s.integer(6) != 0;
        c.enableVibration = s.integer(7) != 0;
        c.vibrationPattern = splitPattern(s.text(8));
        c.lockScreenVisibility = static_cast<LockScreenVisibility>(s.integer(9));
        out.push_back(std::move(c));
    }
    return out;
}

} // namespace platform::notify
