/*
 * Gives tests a private D-Bus session bus and a notification service on it that records what
 * clients send. SessionBus runs a dbus-daemon child process and reads its address from a pipe;
 * NotificationServer connects to such an address and serves calls on its own thread with its own
 * GLib main loop. Incoming calls are stored under a mutex and announced through a condition
 * variable, which waitFor() uses to let a test wait for them. In the other direction, the test's
 * thread sends signals and delayed replies straight through the connection.
 */
#include "support/notification_server.h"

#include <gio/gio.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <future>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. The daemon is started with the same environment as
// the test.
extern char** environ;

namespace test {

SessionBus::SessionBus() {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The daemon's standard output becomes the pipe, which is where --print-address=1 writes.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // Its notes on resource limits are not the test's business.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>("--session"), const_cast<char*>("--nofork"),
                    const_cast<char*>("--nopidfile"), const_cast<char*>("--print-address=1"), nullptr};
    const int rc = posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its own write end, or the read loop below would never see the end of
    // the pipe when the daemon exits without printing a line.
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        throw std::runtime_error("cannot start dbus-daemon (install the dbus-daemon package)");
    }
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
    close(out[0]);
    if (address_.empty()) throw std::runtime_error("dbus-daemon printed no address");
}

SessionBus::~SessionBus() {
    if (pid_ > 0) {
        // The guard matters because kill() with 0 or a negative number addresses whole groups of
        // processes. Waiting afterwards reaps the child.
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

SessionBus& SessionBus::shared() {
    // The daemon starts on the first call and is shared by the whole process until it exits. The
    // variable is exported once, replacing an inherited value, so call this before the code under
    // test looks up the session bus.
    static SessionBus bus;
    static const bool exported = setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1) == 0;
    (void)exported;
    return bus;
}

namespace {

// GDBus checks incoming arguments against these signatures before it calls onCall, which therefore
// unpacks them unchecked. A change here needs the matching change to the format strings there.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg direction="out" type="as"/></method>
    <method name="Notify">
      <arg direction="in" type="s"/><arg direction="in" type="u"/><arg direction="in" type="s"/>
      <arg direction="in" type="s"/><arg direction="in" type="s"/><arg direction="in" type="as"/>
      <arg direction="in" type="a{sv}"/><arg direction="in" type="i"/><arg direction="out" type="u"/>
    </method>
    <method name="CloseNotification"><arg direction="in" type="u"/></method>
    <method name="GetServerInformation">
      <arg direction="out" type="s"/><arg direction="out" type="s"/><arg direction="out" type="s"/><arg direction="out" type="s"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>)";

constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

} // namespace

// State shared by the server's thread and the test's thread. The mutex guards received,
// closedByClient, nextId, holding and held, while capabilities is filled in before the thread
// starts and only read afterwards.
struct NotificationServer::Impl {
    std::vector<std::string> capabilities;
    GMainContext* context = g_main_context_new();
    // The loop is built on context, so it has to be declared after it.
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    GDBusConnection* connection = nullptr;
    std::thread thread;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<Received> received;
    std::vector<std::uint32_t> closedByClient;
    // Numbering starts at 1 because a replaces value of 0 means a new notification.
    std::uint32_t nextId = 1;
    bool holding = false;
    std::vector<std::pair<GDBusMethodInvocation*, std::uint32_t>> held;

    // Without a destination the signal is broadcast to subscribers. Emitting takes over the
    // floating args, so callers do not release them, and the flush sends the signal out before
    // this returns.
    void emit(const char* signal, GVariant* args) {
        g_dbus_connection_emit_signal(connection, nullptr, kPath, kInterface, signal, args, nullptr);
        g_dbus_connection_flush_sync(connection, nullptr, nullptr);
    }

    // Runs on the server's thread for each method call. A branch must answer its call exactly
    // once, though Notify may leave that to holdReplies().
    static void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                       GVariant* params, GDBusMethodInvocation* call, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        const std::string m = method;
        if (m == "GetCapabilities") {
            GVariantBuilder b;
            g_variant_builder_init(&b, G_VARIANT_TYPE("as"));
            for (const auto& c : self->capabilities) g_variant_builder_add(&b, "s", c.c_str());
            g_dbus_method_invocation_return_value(call, g_variant_new("(as)", &b));
        } else if (m == "GetServerInformation") {
            g_dbus_method_invocation_return_value(call, g_variant_new("(ssss)", "test-server", "fs", "1", "1.2"));
        } else if (m == "Notify") {
            const gchar *app, *icon, *summary, *body;
            guint32 replaces;
            GVariant *actions, *hints;
            gint32 timeout;
            // The & formats lend strings that belong to params, while the @ formats hand out new
            // references that must be released below.
            g_variant_get(params, "(&su&s&s&s@as@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints,
                          &timeout);
            Received r;
            r.appName = app;
            r.replacesId = replaces;
            r.summary = summary;
            r.body = body;
            r.expireTimeout = timeout;
            gsize n = 0;
            // Only the array itself is allocated here. Its strings belong to actions, so they are
            // copied before actions is released.
            const gchar** list = g_variant_get_strv(actions, &n);
            for (gsize i = 0; i < n; ++i) r.actions.emplace_back(list[i]);
            g_free(list);
            g_variant_unref(actions);
            const gchar* entry = nullptr;
            // entry also points into hints, hence the copy before the release. Without the hint,
            // desktopEntry keeps its default.
            if (g_variant_lookup(hints, "desktop-entry", "&s", &entry)) r.desktopEntry = entry;
            g_variant_unref(hints);
            bool hold = false;
            {
                std::lock_guard lock(self->mutex);
                // A replacement keeps the id it names: a first notification gets 1, one replacing
                // 1 gets 1 again, and the next new one gets 2.
                r.id = replaces ? replaces : self->nextId++;
                self->received.push_back(r);
                // Reading the flag and storing the call under one lock means that
                // holdReplies(false) either finds the call in held or has already made this branch
                // answer it. No reply falls between the two.
                hold = self->holding;
                if (hold) self->held.emplace_back(call, r.id);
            }
            self->changed.notify_all();
            if (!hold) g_dbus_method_invocation_return_value(call, g_variant_new("(u)", r.id));
        } else if (m == "CloseNotification") {
            guint32 id;
            g_variant_get(params, "(u)", &id);
            {
                std::lock_guard lock(self->mutex);
                self->closedByClient.push_back(id);
            }
            self->changed.notify_all();
            // The method has no result, so null stands for an empty reply. The reply goes out
            // before the closing signal, whose reason is 3 here, against 2 in click() and 1 in
            // expire().
            g_dbus_method_invocation_return_value(call, nullptr);
            self->emit("NotificationClosed", g_variant_new("(uu)", id, 3u));
        }
    }
};

NotificationServer::NotificationServer(const std::string& busAddress, std::vector<std::string> capabilities)
    : impl_(new Impl) {
    impl_->capabilities = std::move(capabilities);
    // Carries the outcome of the setup from the new thread to the constructor, which blocks on it.
    // An empty string means success.
    std::promise<std::string> ready;
    impl_->thread = std::thread([this, busAddress, &ready] {
        Impl& s = *impl_;
        // GDBus delivers method calls to the context that was the thread's default when the object
        // was registered. Without this step they would go to the global context, which this thread
        // does not run.
        g_main_context_push_thread_default(s.context);
        GError* error = nullptr;
        // This opens a connection of its own rather than the process-wide shared one, so a client
        // in the same process talks to the server through the bus. The message bus flag makes
        // GDBus introduce itself to the daemon and receive a unique name.
        s.connection = g_dbus_connection_new_for_address_sync(
            busAddress.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (!s.connection) {
            ready.set_value(error->message);
            g_clear_error(&error);
            g_main_context_pop_thread_default(s.context);
            return;
        }
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
        static const GDBusInterfaceVTable vtable = {&Impl::onCall, nullptr, nullptr, {}};
        // The object is registered before the name is requested, so a client that finds the name
        // also finds the object. Registration keeps its own reference to the interface, which
        // allows node to be released right after.
        g_dbus_connection_register_object(s.connection, kPath, node->interfaces[0], &vtable, &s, nullptr, nullptr);
        g_dbus_node_info_unref(node);
        GVariant* reply = g_dbus_connection_call_sync(
            s.connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", kInterface, 4u /* do not queue */), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
            nullptr, &error);
        guint32 result = 0;
        if (reply) {
            g_variant_get(reply, "(u)", &result);
            g_variant_unref(reply);
        }
        ready.set_value(result == 1 ? "" : "could not own org.freedesktop.Notifications");
        g_main_loop_run(s.loop);
        g_dbus_connection_close_sync(s.connection, nullptr, nullptr);
        g_object_unref(s.connection);
        g_main_context_pop_thread_default(s.context);
    });
    const std::string problem = ready.get_future().get();
    if (!problem.empty()) {
        impl_->thread.join();
        throw std::runtime_error("notification server: " + problem);
    }
}

NotificationServer::~NotificationServer() {
    // Quitting is queued as work for the loop's own context. A direct quit could come before the
    // thread has entered g_main_loop_run() and be lost, whereas the queued one is handled once the
    // loop runs.
    g_main_context_invoke(
        impl_->context, [](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        impl_->loop);
    // The thread uses the loop, the context and the connection until its end, so it must be joined
    // before they are released.
    impl_->thread.join();
    g_main_loop_unref(impl_->loop);
    g_main_context_unref(impl_->context);
    delete impl_;
}

std::vector<NotificationServer::Received> NotificationServer::received() const {
    // The copy is made under the lock, so the caller can examine it while further calls arrive.
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

std::vector<std::uint32_t> NotificationServer::closedByClient() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->closedByClient;
}

bool NotificationServer::waitFor(const std::function<bool(const NotificationServer&)>& done, double seconds) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::unique_lock lock(impl_->mutex);
    while (true) {
        // The predicate runs without the lock because it usually calls received() or
        // closedByClient(), which take the same non-recursive mutex and would otherwise deadlock.
        lock.unlock();
        const bool ok = done(*this);
        lock.lock();
        if (ok) return true;
        if (impl_->changed.wait_until(lock, until) == std::cv_status::timeout) {
            lock.unlock();
            // After the deadline the predicate decides once more, so the result reflects the state
            // at that moment.
            return done(*this);
        }
    }
}

void NotificationServer::click(std::uint32_t id) {
    // The action is sent before the closing signal, so a client still knows the notification when
    // the click arrives. The id is not checked against received.
    impl_->emit("ActionInvoked", g_variant_new("(us)", id, "default"));
    impl_->emit("NotificationClosed", g_variant_new("(uu)", id, 2u));
}

void NotificationServer::holdReplies(bool hold) {
    std::vector<std::pair<GDBusMethodInvocation*, std::uint32_t>> due;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->holding = hold;
        // Held calls are moved out under the lock and answered after it is released, in order of
        // arrival and with the ids they were given then. Passing true affects only later Notify
        // calls.
        if (!hold) due.swap(impl_->held);
    }
    for (auto& [call, id] : due) g_dbus_method_invocation_return_value(call, g_variant_new("(u)", id));
}

// Expiry happens only through this call; the timeout a client asked for is recorded but starts no
// timer.
void NotificationServer::expire(std::uint32_t id) { impl_->emit("NotificationClosed", g_variant_new("(uu)", id, 1u)); }

} // namespace test
