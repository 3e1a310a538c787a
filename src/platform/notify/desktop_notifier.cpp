/*
 * Hands reminders to the desktop's notification service from one worker thread and listens there
 * for clicks and closings. Public calls post closures to the worker's GLib context; these alone
 * touch the bus connection and the map of notifications that are up, so no lock guards either. The
 * outstanding counter is atomic because other threads read it directly. The first show connects to
 * the bus, and a failed connection is not tried again.
 */
#include "platform/notify/desktop_notifier.h"

#include <gio/gio.h>
#include <libnotify/notify.h>

#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "platform/log.h"

namespace platform::notify {

// appName and clicked are set before the thread starts and not changed afterwards, which is why
// the worker reads them without a lock.
struct DesktopNotifier::Worker {
    std::string appName;
    std::function<void(int)> clicked;
    // Has to stay declared before loop, whose initialiser uses it.
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    std::atomic<int> outstanding{0};
    std::thread thread;

    // Worker thread only.
    GDBusConnection* bus = nullptr;
    bool started = false;
    bool markup = false;  ///< the server reads the body as markup, so it is escaped
    bool warned = false;
    std::map<int, NotifyNotification*> up;

    ~Worker() {
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }

    /// Runs f on the worker thread, after everything posted before it.
    void post(std::function<void()> f) {
        // Called on the worker thread itself, GLib runs f at once instead of queueing it. The heap
        // copy of f belongs to GLib, which frees it through the last callback.
        g_main_context_invoke_full(
            context, G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(f)), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }

    void run() {
        g_main_context_push_thread_default(context);
        g_main_loop_run(loop);
        // Handlers are disconnected before the references go, so that no later signal reaches a
        // Worker that is being torn down.
        for (auto& [id, n] : up) {
            g_signal_handlers_disconnect_by_data(n, this);
            g_object_unref(n);
        }
        up.clear();
        // bus is set exactly when ready() went on to notify_init, so it also tells whether there
        // is anything to uninitialise.
        if (bus) notify_uninit();
        if (bus) g_object_unref(bus);
        // Dispatch what is still queued (their callbacks free their data) before the context goes.
        while (g_main_context_iteration(context, FALSE)) {
        }
        g_main_context_pop_thread_default(context);
    }

    void unreachable(const std::string& why) {
        if (!warned) log::warn("Reminders cannot reach the desktop (", why, "); they still count as shown");
        warned = true;
    }

    // Connects on first use, from the worker thread, so that libnotify's proxy
    // delivers its signals to this thread's context.
    bool ready() {
        if (started) return bus != nullptr;
        started = true;
        GError* error = nullptr;
        bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (!bus) {
            unreachable(std::string("no session bus: ") + (error ? error->message : "unknown error"));
            g_clear_error(&error);
            return false;
        }
        // A session bus that goes away must not take the game with it.
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        // libnotify's own warnings join our log, as debug lines: unreachable() says it once.
        static std::once_flag routed;
        std::call_once(routed, [] {
            g_log_set_handler("libnotify", GLogLevelFlags(G_LOG_LEVEL_MASK),
                              [](const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
                                  log::debug("libnotify: ", message);
                              },
                              nullptr);
        });
        notify_init(appName.c_str());
        return true;
    }

    void readCapabilities() {
        GList* caps = notify_get_server_caps();
        markup = false;
        for (GList* c = caps; c; c = c->next) markup = markup || g_strcmp0(static_cast<char*>(c->data), "body-markup") == 0;
        g_list_free_full(caps, g_free);
    }

    static int idOf(NotifyNotification* n) { return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(n), "reminder-id")); }

    // Forgets a notification and lowers the count once. A click and a closing can both lead here
    // for the same id; the second call finds nothing in the map and changes nothing.
    void finish(int id) {
        auto it = up.find(id);
        if (it == up.end()) return;
        g_signal_handlers_disconnect_by_data(it->second, this);
        g_object_unref(it->second);
        up.erase(it);
        --outstanding;
    }

    static void onAction(NotifyNotification* n, char*, gpointer self) {
        auto* w = static_cast<Worker*>(self);
        // The id is read before finish() gives up the map's reference to n.
        const int id = idOf(n);
        if (w->clicked) w->clicked(id);
        w->finish(id);
    }

    static void onClosed(NotifyNotification* n, gpointer self) { static_cast<Worker*>(self)->finish(idOf(n)); }

    void show(const Reminder& r) {
        if (!ready()) return;
        // Takes down an earlier notification of this id first, so the map holds at most one for
        // each id and its reference is not overwritten.
        close(r.id);
        // While something is up the last answer is reused; once the map is empty the server is
        // asked again, so a server replaced in the meantime gets the right body format.
        if (up.empty()) readCapabilities();
        gchar* body = markup ? g_markup_escape_text(r.text.c_str(), -1) : g_strdup(r.text.c_str());
        NotifyNotification* n = notify_notification_new(r.title.c_str(), body, nullptr);
        g_free(body);
        g_object_set_data(G_OBJECT(n), "reminder-id", GINT_TO_POINTER(r.id));
        // The menu entry the game installs gives the notification its icon and name.
        notify_notification_set_hint_string(n, "desktop-entry", "fortune-stride");
        notify_notification_add_action(n, "default", "Open", &Worker::onAction, this, nullptr);
        g_signal_connect(n, "closed", G_CALLBACK(&Worker::onClosed), this);
        GError* error = nullptr;
        if (!notify_notification_show(n, &error)) {
            unreachable(error ? error->message : "the notification server refused it");
            g_clear_error(&error);
            g_signal_handlers_disconnect_by_data(n, this);
            g_object_unref(n);
            return;
        }
        // The map takes over the reference from notify_notification_new; finish() or the end of
        // run() releases it.
        up[r.id] = n;
        ++outstanding;
    }

    void close(int id) {
        auto it = up.find(id);
        if (it == up.end()) return;
        notify_notification_close(it->second, nullptr);
        finish(id);
    }
};

DesktopNotifier::DesktopNotifier(std::string appName, std::function<void(int id)> clicked)
    : worker_(std::make_unique<Worker>()) {
    worker_->appName = std::move(appName);
    worker_->clicked = std::move(clicked);
    worker_->thread = std::thread([w = worker_.get()] { w->run(); });
}

DesktopNotifier::~DesktopNotifier() {
    // Quitting is posted rather than called directly: a quit that came before the loop had started
    // would be lost, and join would wait forever. Requests queued earlier also get their turn
    // first.
    worker_->post([w = worker_.get()] { g_main_loop_quit(w->loop); });
    worker_->thread.join();
}

void DesktopNotifier::show(const Reminder& reminder) {
    // The closure holds its own copy of the reminder, since it may run after the caller's is gone.
    worker_->post([w = worker_.get(), reminder] { w->show(reminder); });
}

void DesktopNotifier::withdraw(int id) {
    worker_->post([w = worker_.get(), id] { w->close(id); });
}

int DesktopNotifier::outstanding() const { return worker_->outstanding; }

void DesktopNotifier::flush() {
    std::promise<void> done;
    // A marker queued behind the earlier requests, so the wait lasts as long as their bus calls
    // do. It says that they were attempted, not that the desktop accepted them.
    worker_->post([&done] { done.set_value(); });
    done.get_future().wait();
}

} // namespace platform::notify
