// Mounting: the backend's questions reach the caller's table on the mounting
// thread, their answers reach the backend, waiting for the user does not
// count against the limit, and the mounted locations are listed and
// unmounted. The host-key question comes from the real sftp server; smb and
// dav logins come from a stand-in at GIO's mount operation.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/remote_mount.h"
#include "platform/remote_mount_seam.h"
#include "remote_world.h"
#include "runtime/text.h"

namespace {

struct Asked {
    int logins = 0, questions = 0;
    PfRemoteLogin login; // the last login question as asked
    std::vector<std::wstring> choices;
    int choose = 0;       // -1: give up
    PfRemoteLogin answer; // what a login is answered with
    int wait_ms = 0;      // the user takes this long
};

int AnswerLogin(PfRemoteLogin* login, void* user) {
    auto* a = static_cast<Asked*>(user);
    ++a->logins;
    a->login = *login;
    std::this_thread::sleep_for(std::chrono::milliseconds(a->wait_ms));
    if (a->choose < 0) return 0;
    login->user = a->answer.user;
    login->domain = a->answer.domain;
    login->password = a->answer.password;
    login->remember = a->answer.remember;
    return 1;
}

int AnswerQuestion(const std::wstring&, const std::vector<std::wstring>& choices, int* choice,
                   void* user) {
    auto* a = static_cast<Asked*>(user);
    ++a->questions;
    a->choices = choices;
    *choice = a->choose;
    return a->choose >= 0;
}

// What the stand-in backend was told.
struct Told {
    std::string user, domain, password;
    GPasswordSave save = G_PASSWORD_SAVE_NEVER;
    int choice = -1;
    bool aborted = false;
    GMainContext* context = nullptr; // where the mount ran its questions
} told;

void OnReply(GMountOperation* op, GMountOperationResult result, gpointer) {
    if (result != G_MOUNT_OPERATION_HANDLED) {
        told.aborted = true;
        return;
    }
    if (const char* u = g_mount_operation_get_username(op)) told.user = u;
    if (const char* d = g_mount_operation_get_domain(op)) told.domain = d;
    if (const char* p = g_mount_operation_get_password(op)) told.password = p;
    told.save = g_mount_operation_get_password_save(op);
    told.choice = g_mount_operation_get_choice(op);
}

// An smb/dav backend as GVfs's would ask: a login with domain, then a
// question with choices, each from the mounting thread's main context.
void FakeStart(GFile* file, GMountOperation* op, GCancellable* cancellable,
               GAsyncReadyCallback done, gpointer data) {
    told = Told{};
    told.context = g_main_context_get_thread_default();
    GTask* task = g_task_new(file, cancellable, done, data);
    g_task_set_task_data(task, g_object_ref(op), g_object_unref);
    g_signal_connect(op, "reply", G_CALLBACK(OnReply), nullptr);
    GSource* idle = g_idle_source_new(); // in the mounting thread's context, as GVfs's replies
    g_source_set_callback(
        idle,
        [](gpointer t) -> gboolean {
            GTask* task = G_TASK(t);
            auto* op = G_MOUNT_OPERATION(g_task_get_task_data(task));
            const auto flags = static_cast<GAskPasswordFlags>(
                G_ASK_PASSWORD_NEED_USERNAME | G_ASK_PASSWORD_NEED_PASSWORD |
                G_ASK_PASSWORD_NEED_DOMAIN | G_ASK_PASSWORD_SAVING_SUPPORTED);
            g_signal_emit_by_name(op, "ask-password", "Passwort für Freigabe daten auf nas", "gast",
                                  "WORKGROUP", flags);
            const char* choices[] = {"Zertifikat annehmen", "Abbrechen", nullptr};
            if (!told.aborted)
                g_signal_emit_by_name(op, "ask-question", "Unbekanntes Zertifikat", choices);
            if (told.aborted)
                g_task_return_new_error(task, G_IO_ERROR, G_IO_ERROR_FAILED_HANDLED, "abgelehnt");
            else
                g_task_return_boolean(task, TRUE);
            g_object_unref(task);
            return G_SOURCE_REMOVE;
        },
        task, nullptr);
    g_source_attach(idle, told.context);
    g_source_unref(idle);
}

gboolean FakeFinish(GFile*, GAsyncResult* result, GError** error) {
    return g_task_propagate_boolean(G_TASK(result), error);
}

} // namespace

class RemoteMount : public RemoteTest {
  protected:
    void TearDown() override {
        pf_remote_mount_seam_reset();
        RemoteTest::TearDown();
    }
    PfRemoteAsk Table(Asked* a) { return {AnswerLogin, AnswerQuestion, a}; }
};

TEST_F(RemoteMount, UnknownHostKeyIsAskedAboutAndOnlyAcceptedWhenChosen) {
    // The same server by a name whose host key the client does not know.
    const std::wstring other = world->RootAs("unbekannt");
    Asked no;
    no.choose = -1;
    PfRemoteAsk ask = Table(&no);
    EXPECT_FALSE(pf_remote_mount(call, other, &ask));
    EXPECT_EQ(PfRemoteCancelled, pf_remote_call_status(call));
    EXPECT_EQ(1, no.questions);
    ASSERT_GE(no.choices.size(), 2u); // "log in anyway", "cancel"

    Asked yes;
    ask = Table(&yes);
    ASSERT_TRUE(pf_remote_mount(call, other, &ask))
        << rt_text_to_utf8(pf_remote_call_message(call));
    EXPECT_EQ(1, yes.questions);
    EXPECT_EQ(0, yes.logins); // the key logs in, no password
    EXPECT_TRUE(pf_remote_unmount(call, other, nullptr));
}

TEST_F(RemoteMount, SmbLoginWithDomainAndQuestionGoThroughTheTable) {
    pf_remote_mount_seam = {FakeStart, FakeFinish};
    Asked a;
    a.answer = {L"", 0, L"bert", L"FIRMA", L"geheim", 0, PfRememberAlways};
    a.choose = 0;
    a.wait_ms = kLimitMs + 500; // the user's time does not count
    PfRemoteAsk ask = Table(&a);
    ASSERT_TRUE(pf_remote_mount(call, L"smb://nas/daten/", &ask)) << pf_remote_call_status(call);
    EXPECT_EQ(1, a.logins);
    EXPECT_EQ(L"Passwort für Freigabe daten auf nas", a.login.message);
    EXPECT_EQ(PfAskUser | PfAskPassword | PfAskDomain | PfAskMaySave, a.login.asks);
    EXPECT_EQ(L"gast", a.login.user);
    EXPECT_EQ(L"WORKGROUP", a.login.domain);
    EXPECT_EQ("bert", told.user);
    EXPECT_EQ("FIRMA", told.domain);
    EXPECT_EQ("geheim", told.password);
    EXPECT_EQ(G_PASSWORD_SAVE_PERMANENTLY, told.save);
    EXPECT_EQ(0, told.choice);
    EXPECT_NE(nullptr, told.context); // a private context, never the main loop's
    EXPECT_NE(g_main_context_default(), told.context);

    // A password in the location answers the first login by itself.
    Asked b;
    ask = Table(&b);
    ASSERT_TRUE(pf_remote_mount(call, L"davs://anna:s3cr3t@cloud/dav/", &ask));
    EXPECT_EQ(0, b.logins);
    EXPECT_EQ("anna", told.user);
    EXPECT_EQ("s3cr3t", told.password);

    // Giving up on the login ends the mount as cancelled, not failed.
    Asked c;
    c.choose = -1;
    ask = Table(&c);
    EXPECT_FALSE(pf_remote_mount(call, L"smb://nas/daten/", &ask));
    EXPECT_EQ(PfRemoteCancelled, pf_remote_call_status(call));
    EXPECT_TRUE(told.aborted);
}

TEST_F(RemoteMount, MountedLocationsAreListedAndUnmounted) {
    // A mount of its own: the other tests keep theirs.
    const std::wstring own = world->RootAs("localhost");
    ASSERT_TRUE(pf_remote_mount(call, own, nullptr));
    std::atomic<int> changes{0};
    pf_remote_mounts_notify([](void* n) { ++*static_cast<std::atomic<int>*>(n); }, &changes);
    auto listed = [&] {
        std::vector<PfRemoteMount> mounts;
        EXPECT_TRUE(pf_remote_mounts(call, &mounts));
        for (const PfRemoteMount& m : mounts)
            if (m.location == own && m.scheme == L"sftp" && !m.name.empty()) return true;
        return false;
    };
    auto eventually = [](const std::function<bool()>& what) {
        for (int i = 0; i < 100 && !what(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return what();
    };
    EXPECT_TRUE(eventually(listed));
    ASSERT_TRUE(pf_remote_unmount(call, own, nullptr));
    EXPECT_TRUE(eventually([&] { return !listed(); }));
    EXPECT_TRUE(eventually([&] { return changes > 0; }));
    EXPECT_FALSE(pf_remote_unmount(call, own, nullptr));
    EXPECT_EQ(PfRemoteNotMounted, pf_remote_call_status(call));
    pf_remote_mounts_notify(nullptr, nullptr);
}
