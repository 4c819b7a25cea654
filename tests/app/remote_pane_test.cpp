// Remote folders in the panes and the remote file jobs, on the loopback sftp
// server of the remote tests: a typed location is listed, entered and left
// by "..", never keeps a password; a server that stops answering greys the
// pane's rows and says so within five seconds while the other pane goes on;
// a move deletes its sources only after their copies arrived, and a job on
// a stopped server waits until it is cancelled; an edited copy of a remote
// file goes back after asking. The login questions of smb
// and dav reach the dialogs on the main thread through GIO's mount
// operation seam.
#include "app/config/remote_drives.h"
#include "app/core/answers.h"
#include "app/core/remote_ask.h"
#include "app/fileops/copy_job.h"
#include "app/fileops/remote_job.h"
#include "app/panes/pane_location.h"
#include "app/panes/pane_remote.h"
#include "app/panes/pane_remote_open.h"
#include "pane_fixture.h"
#include "platform/remote_mount_seam.h"
#include "remote_world.h"

#include <chrono>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The pane tests' window and recorders, set up inside a remote test.
struct Panes : PaneTest {
    void TestBody() override {}
    using PaneTest::Column;
    using PaneTest::Open;
    using PaneTest::SetUp;
    using PaneTest::TearDown;
    static std::wstring LocalFolder(const TempDir& dir) { return Folder(dir); }
};
std::vector<std::wstring> Column(int64_t pane, int64_t column) {
    return Panes::Column(pane, column);
}
void Open(int64_t pane, const std::wstring& name) {
    Panes::Open(pane, name);
}
std::wstring W(const std::string& s) {
    return rt_text_from_os(s);
}
const std::vector<std::wstring>& messages = PaneTest::messages;

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Runs the main loop's answers until done() or seconds pass.
template <class Done> bool PumpUntil(Done done, double seconds = 10) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > end) return false;
        tk_event_wait_timeout(5);
        DeliverAnswers();
    }
    return true;
}

} // namespace

class RemotePane : public RemoteTest {
  protected:
    void SetUp() override {
        RemoteTest::SetUp();
        if (IsSkipped()) return;
        panes.SetUp();
        left = PaneOf(GadLeftPane);
        right = PaneOf(GadRightPane);
        Write(Local("a.txt"), "alpha");
        mkdir(Local("sub").c_str(), 0755);
        Write(Local("sub/b.txt"), "beta");
    }
    void TearDown() override {
        if (world) {
            world->ResumeServer();
            PumpUntil([] { return QuestionsRunning() == 0; });
            panes.TearDown();
        }
        RemoteTest::TearDown();
    }
    bool Listed(Pane* pane) {
        return PumpUntil([pane] { return !pane->Listing.Waiting; });
    }
    std::wstring Folder() const { return At(""); }

    Panes panes;
    Pane* left = nullptr;
    Pane* right = nullptr;
};

TEST_F(RemotePane, TypedLocationIsListedEnteredAndLeftWithoutItsPassword) {
    // A password typed into the location is for the login only.
    std::wstring typed = Folder();
    typed.insert(typed.find(L'@'), L":geheim");
    OpenTypedLocation(*left, typed);
    ASSERT_TRUE(Listed(left));
    EXPECT_EQ(Folder(), PaneFolder(*left));
    EXPECT_EQ((std::vector<std::wstring>{L"..", L"sub", L"a.txt"}), Column(GadLeftPane, ColName));
    for (const std::wstring& kept : left->History.Paths)
        EXPECT_EQ(std::wstring::npos, kept.find(L"geheim"));
    EXPECT_EQ(std::wstring::npos, PaneFolderForFile(PaneFolder(*left)).find(L"geheim"));
    EXPECT_EQ(Folder(), PaneFolderFromFile(PaneFolderForFile(Folder())));

    Open(GadLeftPane, L"sub");
    ASSERT_TRUE(Listed(left));
    EXPECT_EQ(Folder() + L"sub/", PaneFolder(*left));
    EXPECT_EQ((std::vector<std::wstring>{L"..", L"b.txt"}), Column(GadLeftPane, ColName));
    OpenParentFolder(GadLeftPane);
    ASSERT_TRUE(Listed(left));
    EXPECT_EQ(Folder(), PaneFolder(*left));
    EXPECT_TRUE(messages.empty());
}

TEST_F(RemotePane, StoppedServerGreysThePaneWithinFiveSecondsAndTheOtherPaneGoesOn) {
    OpenTypedLocation(*left, Folder());
    ASSERT_TRUE(Listed(left));
    TempDir local;
    world->StopServer();
    const auto start = Clock::now();
    ShowPath(*left, L"", ShowRefresh);
    // The other pane is read meanwhile, and no turn of the loop waits long.
    SetPaneLocation(*right, Panes::LocalFolder(local));
    ShowPath(*right, L"", ShowRefresh);
    auto longest = Clock::duration::zero();
    auto last = Clock::now();
    ASSERT_TRUE(PumpUntil([&] {
        const auto now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
        return PaneServerIsSilent(*left);
    }));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_LT(longest, std::chrono::milliseconds(100));
    EXPECT_TRUE(Listed(right));
    EXPECT_EQ(Panes::LocalFolder(local), PaneFolder(*right));
    EXPECT_EQ(PaneServerSilent + Folder(), tk_gadget_get_text(GadLeftDiskInfo));
    EXPECT_EQ((std::vector<std::wstring>{L"..", L"sub", L"a.txt"}), Column(GadLeftPane, ColName));
    EXPECT_EQ(Folder(), PaneFolder(*left)); // still the folder, for the next try
    EXPECT_TRUE(messages.empty());          // a state, not a message to close

    world->ResumeServer();
    ShowPath(*left, L"", ShowRefresh);
    ASSERT_TRUE(Listed(left));
    EXPECT_FALSE(PaneServerIsSilent(*left));
}

class RemoteJobs : public RemotePane {
  protected:
    // Runs a worker on the job as StartFileJob would, without its window.
    static void Work(CopyJob& job, void (*worker)(intptr_t)) {
        std::thread t(worker, reinterpret_cast<intptr_t>(&job));
        t.join();
    }
};

TEST_F(RemoteJobs, MoveToTheServerDeletesSourcesOnlyOnceCopiedAndDeleteRemoves) {
    TempDir local;
    const std::string here = local.path();
    Write(here + "/eins.txt", "1");
    mkdir((here + "/baum").c_str(), 0755);
    Write(here + "/baum/zwei.txt", "22");
    Write(Local("eins.txt"), "schon da"); // taken: the move without consent fails for it

    CopyJob& move = NewFileJob(JobMove, Panes::LocalFolder(local), Folder());
    move.fileList = {L"eins.txt"};
    move.folderList = {W(here + "/baum")};
    move.folderWhole = {0};
    Work(move, RemoteCopyWorker);
    EXPECT_EQ(1, move.failures);
    ASSERT_EQ(1u, move.failedItems.size());
    EXPECT_EQ(W(here + "/eins.txt"), move.failedItems[0].path);
    EXPECT_TRUE(Exists(here + "/eins.txt")); // not copied, so not deleted
    EXPECT_TRUE(Exists(Local("baum/zwei.txt")));
    EXPECT_FALSE(Exists(here + "/baum"));
    EndFileJob(move);

    CopyJob& gone = NewFileJob(JobDelete, Folder(), L"");
    gone.fileList = {L"eins.txt"};
    gone.folderList = {At("baum")};
    Work(gone, RemoteDeleteWorker);
    EXPECT_EQ(1, gone.result);
    EXPECT_FALSE(Exists(Local("eins.txt")));
    EXPECT_FALSE(Exists(Local("baum")));
    EndFileJob(gone);
}

TEST_F(RemoteJobs, JobOnAStoppedServerWaitsUntilCancelled) {
    TempDir local;
    CopyJob& job = NewFileJob(JobCopy, Folder(), Panes::LocalFolder(local));
    job.fileList = {L"a.txt"};
    world->StopServer();
    std::thread t(RemoteCopyWorker, reinterpret_cast<intptr_t>(&job));
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kLimitMs));
    EXPECT_EQ(0, job.failures); // waiting, not failed
    const auto cancelled = Clock::now();
    job.cancel = JobCancelled;
    t.join();
    EXPECT_LT(Clock::now() - cancelled, std::chrono::seconds(1));
    EXPECT_FALSE(Exists(local.path() + "/a.txt"));
    EXPECT_EQ(0, job.failures);
    EndFileJob(job);
}

namespace {

// A stand-in smb/dav backend at GIO's mount operation: asks one login.
struct Told {
    std::string user, password;
    bool aborted = false;
} told;

void OnReply(GMountOperation* op, GMountOperationResult result, gpointer) {
    told.aborted = result != G_MOUNT_OPERATION_HANDLED;
    if (const char* u = g_mount_operation_get_username(op)) told.user = u;
    if (const char* p = g_mount_operation_get_password(op)) told.password = p;
}

void AskingStart(GFile* file, GMountOperation* op, GCancellable* cancellable,
                 GAsyncReadyCallback done, gpointer data) {
    told = Told{};
    GTask* task = g_task_new(file, cancellable, done, data);
    g_signal_connect(op, "reply", G_CALLBACK(OnReply), nullptr);
    g_signal_emit_by_name(op, "ask-password", "Passwort für daten", "", "",
                          static_cast<GAskPasswordFlags>(G_ASK_PASSWORD_NEED_USERNAME |
                                                         G_ASK_PASSWORD_NEED_PASSWORD));
    if (told.aborted)
        g_task_return_new_error(task, G_IO_ERROR, G_IO_ERROR_FAILED_HANDLED, "abgelehnt");
    else
        g_task_return_boolean(task, TRUE);
    g_object_unref(task);
}

gboolean AskingFinish(GFile*, GAsyncResult* result, GError** error) {
    return g_task_propagate_boolean(G_TASK(result), error);
}

std::thread::id MainThread;
int Logins = 0;

int AnswerOnMain(PfRemoteLogin* login) {
    ++Logins;
    if (std::this_thread::get_id() != MainThread) return 0;
    login->user = L"bert";
    login->password = L"geheim";
    return 1;
}

// Mounts location on a thread of its own while the main loop runs.
int MountAside(const std::wstring& location, int* status) {
    int ok = 0;
    std::atomic<bool> done{false};
    std::thread t([&] {
        PfRemoteCall* call = pf_remote_call_new();
        ok = RemoteMounted(call, location);
        *status = pf_remote_call_status(call);
        pf_remote_call_free(call);
        done = true;
    });
    PumpUntil([&] { return done.load(); });
    t.join();
    return ok;
}

} // namespace

TEST_F(RemotePane, SmbAndDavLoginsAreAskedOnTheMainThreadOrDeclined) {
    pf_remote_mount_seam = {AskingStart, AskingFinish};
    MainThread = std::this_thread::get_id();
    Logins = 0;
    int status = 0;
    // Before the dialogs are there, a login is declined: cancelled, no hang.
    EXPECT_FALSE(MountAside(L"smb://nas/daten/", &status));
    EXPECT_EQ(PfRemoteCancelled, status);
    EXPECT_TRUE(told.aborted);

    RemoteLoginDialog = AnswerOnMain;
    InstallRemoteAsk();
    EXPECT_TRUE(MountAside(L"smb://nas/daten/", &status)) << status;
    EXPECT_EQ(1, Logins);
    EXPECT_EQ("bert", told.user);
    EXPECT_EQ("geheim", told.password);

    // A password typed into the location answers the login by itself.
    RemoteRememberTyped(L"davs://anna:s3cr3t@cloud/dav/");
    EXPECT_TRUE(MountAside(L"davs://anna@cloud/dav/", &status)) << status;
    EXPECT_EQ(1, Logins);
    EXPECT_EQ("s3cr3t", told.password);
    EndRemoteAsk();
    RemoteLoginDialog = nullptr;
    pf_remote_mount_seam_reset();
}

TEST_F(RemotePane, MountedLocationIsANetworkDriveUntilTrennenUnmountsIt) {
    const std::wstring other = world->RootAs("localhost");
    ASSERT_TRUE(pf_remote_mount(call, other, nullptr));
    auto listed = [&] {
        std::vector<PfVolume> volumes;
        AddRemoteVolumes(volumes);
        for (const PfVolume& v : volumes)
            if (v.mount == other && v.kind == L"Netzwerk") return true;
        return false;
    };
    EXPECT_FALSE(listed()); // not before the program follows the mounts
    InstallRemoteMountWatch();
    EXPECT_TRUE(listed());

    RemoteDriveClicked(*left, other, 0, true); // the popup of its button
    DisconnectChosenRemote();                  // its "Trennen"
    EXPECT_TRUE(PumpUntil([&] { return QuestionsRunning() == 0 && !listed(); }));
    EndRemoteMountWatch();
    EXPECT_TRUE(messages.empty());
}

TEST_F(RemotePane, EditedCopyIsWrittenBackAfterAskingAndCopiesGoAtTheEnd) {
    std::wstring local;
    OpenRemoteFile(At("a.txt"), true, [&](const std::wstring& copy) { local = copy; });
    ASSERT_TRUE(PumpUntil([&] { return !local.empty(); }));
    const std::string copy = rt_text_to_os(local);
    Write(copy, "alpha bearbeitet");
    ASSERT_TRUE(PumpUntil([] { return !messages.empty(); }));
    EXPECT_NE(std::wstring::npos, messages[0].find(L"zurückschreiben"));
    ASSERT_TRUE(PumpUntil([&] {
        std::ifstream f(Local("a.txt"));
        std::string text;
        std::getline(f, text);
        return text == "alpha bearbeitet";
    }));
    DiscardRemoteCopies();
    EXPECT_FALSE(Exists(copy));
}
