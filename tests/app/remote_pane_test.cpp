// Remote folders in the panes and the remote file jobs, on the loopback sftp
// server of the remote tests: a typed location is listed, entered and left
// by "..", never keeps a password; a server that stops answering greys the
// pane's rows and says so within five seconds while the other pane goes on;
// a move deletes its sources only after their copies arrived, and a job on
// a stopped server waits until it is cancelled; an edited copy of a remote
// file goes back after asking. The login questions of smb
// and dav reach the dialogs on the main thread through GIO's mount
// operation seam. A monitor's report updates rows in place; a superseded
// listing is called off at once; existing targets and failures are asked
// about per file; F2 and F7 say why they failed; a saved folder that wants
// a login waits for the user instead of asking by itself.
#include "app/config/remote_drives.h"
#include "app/core/answers.h"
#include "app/core/remote_ask.h"
#include "app/fileops/copy_job.h"
#include "app/fileops/fileops.h"
#include "app/fileops/fileops_ids.h"
#include "app/fileops/job_questions.h"
#include "app/fileops/remote_job.h"
#include "app/panes/pane_filter.h"
#include "app/panes/pane_location.h"
#include "app/panes/pane_refresh.h"
#include "app/panes/pane_remote.h"
#include "app/panes/pane_remote_open.h"
#include "app/panes/pane_remote_watch.h"
#include "app/panes/pane_tabs.h"
#include "pane_fixture.h"
#include "platform/remote_internal.h"
#include "platform/remote_mount_seam.h"
#include "platform/remote_watch.h"
#include "remote_world.h"
#include "toolkit/tab_row.h"

#include <chrono>
#include <deque>
#include <fstream>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The pane tests' window and recorders, set up inside a remote test.
struct Panes : PaneTest {
    void TestBody() override {}
    using PaneTest::Column;
    using PaneTest::Open;
    using PaneTest::Pick;
    using PaneTest::RowOf;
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

// Runs the main loop's answers and the watchers' reports until done() or
// seconds pass.
template <class Done> bool PumpUntil(Done done, double seconds = 10) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > end) return false;
        if (tk_event_wait_timeout(5) == EventDirChanged) PaneDirReport(tk_event_data());
        DeliverAnswers();
    }
    return true;
}

// While it lives the main thread waits for answers as briefly as in the
// program, not as long as the tests let it elsewhere.
struct ProgramWait {
    int64_t kept = AnswerWaitMs;
    ProgramWait() { AnswerWaitMs = 25; }
    ~ProgramWait() { AnswerWaitMs = kept; }
};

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
    // A refresh meanwhile (a watcher's report) that cannot read the folder
    // leaves the pane on it: a silent server is no folder that vanished.
    RefreshPaneEntries(*left);
    ASSERT_TRUE(PumpUntil([] { return QuestionsRunning() == 0; }));
    EXPECT_EQ(Folder(), PaneFolder(*left));

    world->ResumeServer();
    ShowPath(*left, L"", ShowRefresh);
    ASSERT_TRUE(Listed(left));
    EXPECT_FALSE(PaneServerIsSilent(*left));
}

// The per-file questions of the jobs, answered from a script (Skip when it
// runs out) and recorded as "headline|text".
std::deque<int> jobAnswers;
std::vector<std::wstring> jobAsked;
int JobScript(int, const std::wstring& headline, const std::wstring& text) {
    jobAsked.push_back(headline + L"|" + text);
    if (jobAnswers.empty()) return JobAnswerSkip;
    const int answer = jobAnswers.front();
    jobAnswers.pop_front();
    return answer;
}

class RemoteJobs : public RemotePane {
  protected:
    void SetUp() override {
        RemotePane::SetUp();
        jobAnswers.clear();
        jobAsked.clear();
        JobQuestionDialog = JobScript;
    }
    void TearDown() override {
        JobQuestionDialog = JobQuestionWindow;
        RemotePane::TearDown();
    }
    // Runs a worker on the job as StartFileJob would, without its window,
    // answering its questions meanwhile.
    static void Work(CopyJob& job, void (*worker)(intptr_t)) {
        std::atomic<bool> done{false};
        std::thread t([&] {
            worker(reinterpret_cast<intptr_t>(&job));
            done = true;
        });
        PumpUntil([&] { return done.load(); }, 60);
        t.join();
    }
};

TEST_F(RemoteJobs, MoveToTheServerDeletesSourcesOnlyOnceCopiedAndDeleteRemoves) {
    TempDir local;
    const std::string here = local.path();
    Write(here + "/eins.txt", "1");
    mkdir((here + "/baum").c_str(), 0755);
    Write(here + "/baum/zwei.txt", "22");
    mkdir((here + "/baum/ast").c_str(), 0755);
    Write(here + "/baum/ast/drei.txt", "3");
    Write(Local("eins.txt"), "schon da"); // taken: skipped when asked
    mkdir(Local("baum").c_str(), 0755);
    mkdir(Local("baum/ast").c_str(), 0755);
    Write(Local("baum/ast/drei.txt"), "schon da"); // skipped: its folders stay

    CopyJob& move = NewFileJob(JobMove, Panes::LocalFolder(local), Folder());
    move.fileList = {L"eins.txt"};
    move.folderList = {W(here + "/baum")};
    move.folderWhole = {0};
    Work(move, RemoteCopyWorker);
    EXPECT_EQ(2u, jobAsked.size()) << rt_text_to_utf8(jobAsked.back());
    EXPECT_EQ(0, move.failures);             // a skip is no failure
    EXPECT_TRUE(Exists(here + "/eins.txt")); // not copied, so not deleted
    EXPECT_TRUE(Exists(Local("baum/zwei.txt")));
    EXPECT_FALSE(Exists(here + "/baum/zwei.txt"));
    EXPECT_TRUE(Exists(here + "/baum/ast/drei.txt"));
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

TEST_F(RemoteJobs, EachExistingTargetAndEachFailureIsAskedWhenTheJobMeetsIt) {
    TempDir local;
    const std::string here = local.path();
    Write(here + "/eins.txt", "neu 1");
    Write(here + "/zwei.txt", "neu 2");
    Write(Local("eins.txt"), "alt");
    Write(Local("zwei.txt"), "alt");
    const struct timeval later[2] = {{time(nullptr) + 3600, 0}, {time(nullptr) + 3600, 0}};
    utimes(Local("eins.txt").c_str(), later); // the server's copy is the newer one
    jobAnswers = {JobAnswerSkip, JobAnswerOverwrite, JobAnswerSkip};

    CopyJob& job = NewFileJob(JobCopy, Panes::LocalFolder(local), Folder());
    job.fileList = {L"eins.txt", L"zwei.txt", L"fehlt.txt"};
    Work(job, RemoteCopyWorker);
    ASSERT_EQ(3u, jobAsked.size());
    const std::wstring headline = L"Datei Exsistiert bereits! soll diese überschrieben werden ?|";
    EXPECT_EQ(0u, jobAsked[0].find(headline + L"eins.txt\nNeu: 5 Bytes, ")) << jobAsked[0];
    EXPECT_NE(std::wstring::npos, jobAsked[0].find(L"\nVorhanden: 3 Bytes, "));
    EXPECT_NE(std::wstring::npos, jobAsked[0].find(L"Die vorhandene Datei ist neuer!"));
    EXPECT_EQ(0u, jobAsked[1].find(headline + L"zwei.txt\n"));
    EXPECT_EQ(std::wstring::npos, jobAsked[1].find(L"neuer!"));
    // The missing source: its failure question, and the skip recorded.
    EXPECT_EQ(0u, jobAsked[2].find(W(here) + L"/fehlt.txt|")) << jobAsked[2];
    std::ifstream eins(Local("eins.txt")), zwei(Local("zwei.txt"));
    std::string kept, replaced;
    std::getline(eins, kept);
    std::getline(zwei, replaced);
    EXPECT_EQ("alt", kept);
    EXPECT_EQ("neu 2", replaced);
    EXPECT_EQ(1, job.failures);
    ASSERT_EQ(1u, job.failedItems.size());
    EXPECT_EQ(W(here + "/fehlt.txt"), job.failedItems[0].path);
    EndFileJob(job);
}

namespace {

// The folder a stand-in monitor watches: GVfs's localtest backend's over
// the local folder the sftp server serves, which offers none of its own.
std::string Watched;
int64_t LocaltestWatch(PfRemoteCall* call, const std::wstring&) {
    GFile* dir = g_file_new_for_uri(("localtest://" + Watched).c_str());
    const int64_t handle = RemoteWatchOpen(call, dir);
    g_object_unref(dir);
    return handle;
}

std::vector<std::wstring> Sorted(std::vector<std::wstring> names) {
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST_F(RemotePane, AMonitorsReportUpdatesTheRowsInPlace) {
    if (!MountLocaltest()) GTEST_SKIP() << "GVfs's localtest backend is missing";
    Watched = folder;
    RemoteWatchOpener = LocaltestWatch;
    ReleasePaneThreads();
    OpenTypedLocation(*left, Folder());
    ASSERT_TRUE(Listed(left));
    ASSERT_TRUE(PumpUntil([&] { return left->Watcher.Run && left->Watcher.Run->Handle.load(); }));
    const auto listing = left->ListingEpoch;
    Write(Local("a.txt"), "alpha und mehr");
    Write(Local("neu.txt"), "n");
    unlink(Local("sub/b.txt").c_str());
    rmdir(Local("sub").c_str());
    const auto settled = [&] {
        const int64_t row = Panes::RowOf(GadLeftPane, L"a.txt");
        return Sorted(Column(GadLeftPane, ColName)) ==
                   std::vector<std::wstring>{L"..", L"a.txt", L"neu.txt"} &&
               row >= 0 && tk_gadget_get_item_data(GadLeftPane, row) == 14;
    };
    EXPECT_TRUE(PumpUntil(settled, 30));
    EXPECT_EQ(listing, left->ListingEpoch); // by the report, not a new listing
    StopDirWatcher(*left);
    RemoteWatchOpener = pf_remote_watch_open;
}

TEST_F(RemotePane, ASupersededListingIsCalledOffAtOnceAndItsRowsNeverShow) {
    OpenTypedLocation(*left, Folder());
    ASSERT_TRUE(Listed(left));
    ASSERT_TRUE(PumpUntil([] { return QuestionsRunning() == 0; }));
    TempDir local;
    world->StopServer();
    ProgramWait wait;
    OpenTypedLocation(*left, Folder() + L"sub/"); // its listing and free space wait
    ASSERT_TRUE(left->Listing.Waiting);
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the calls are out
    const auto superseded = Clock::now();
    OpenTypedLocation(*left, Folder()); // supersedes both, and waits itself
    SetPaneLocation(*left, Panes::LocalFolder(local));
    ShowPath(*left, L"", ShowRefresh);
    // Well before the calls' time limit (4 s) would have ended them; the
    // newest free-space question is the only one left.
    ASSERT_TRUE(PumpUntil([] { return QuestionsRunning() <= 1; }));
    EXPECT_LT(Clock::now() - superseded, std::chrono::milliseconds(2000));
    EXPECT_EQ(Panes::LocalFolder(local), PaneFolder(*left));
    EXPECT_EQ((std::vector<std::wstring>{L".."}), Column(GadLeftPane, ColName));
    EXPECT_FALSE(PaneServerIsSilent(*left));
    EXPECT_TRUE(messages.empty());
}

namespace {

std::vector<std::wstring> boxes;
int64_t RecordBox(const std::wstring& caption, const std::wstring& text, int64_t) {
    boxes.push_back(caption + L"|" + text);
    return 1;
}

// Presses a dialog's "Ok" and waits for the message its answer brings.
void PressForBox(int64_t window, int64_t ok, int64_t (*handler)(int64_t)) {
    boxes.clear();
    tk_event_post(EventGadget, window, ok);
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (boxes.empty() && Clock::now() < end) {
        const int32_t got = tk_event_wait_timeout(5);
        if (got == EventGadget && tk_event_window() == window && tk_event_gadget() == ok)
            handler(got);
        DeliverAnswers();
    }
}

} // namespace

TEST_F(RemotePane, F2AndF7OnTheServerSayWhichEntryAndWhy) {
    Messages.Box = RecordBox;
    OpenTypedLocation(*left, Folder());
    ASSERT_TRUE(Listed(left));
    const std::wstring taken = L"Es gibt in diesem Ordner bereits einen Eintrag mit diesem Namen.";
    OpenNewFolderDialog(0, 0, 320, 70);
    tk_gadget_set_text(GadNewFolderName, L"sub");
    PressForBox(WinNewFolder, GadNewFolderOk, NewFolderEvents);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::wstring::npos, boxes[0].find(Folder() + L"sub\n\n" + taken)) << boxes[0];
    tk_window_close(WinNewFolder);
    tk_window_disable(WinMain, 0);

    Panes::Pick(GadLeftPane, Panes::RowOf(GadLeftPane, L"a.txt"));
    StartInlineRename(GadLeftPane);
    tk_gadget_set_text(GadRenameName, L"sub");
    PressForBox(WinRename, GadRenameOk, RenameEvents);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::wstring::npos, boxes[0].find(Folder() + L"a.txt\n→ sub\n\n" + taken))
        << boxes[0];
    tk_window_close(WinRename);
    tk_window_disable(WinMain, 0);
    Messages = RealMessages();
    Messages.Dialog = PaneTest::RecordMessage;
}

TEST_F(RemotePane, ASavedFolderWantingALoginWaitsForTheUserToComeToIt) {
    pf_remote_mount_seam = {AskingStart, AskingFinish};
    MainThread = std::this_thread::get_id();
    Logins = 0;
    RemoteLoginDialog = AnswerOnMain;
    InstallRemoteAsk();
    const std::wstring saved = L"smb://nas/daten/";
    ResetHistory(left->History, saved); // as the settings file leaves it
    ShowStartFolder(GadLeftPane, L"/");
    ASSERT_TRUE(Listed(left));
    EXPECT_EQ(0, Logins); // no dialog by itself
    EXPECT_TRUE(PaneLoginIsNeeded(*left));
    EXPECT_EQ(PaneLoginNeeded + saved, tk_gadget_get_text(GadLeftDiskInfo));
    EXPECT_EQ(saved, PaneFolder(*left));
    EXPECT_TRUE(messages.empty());

    ProgramWait wait;          // the login is asked while the listing is out
    RemoteLoginOnEntry(*left); // the user clicks into it
    EXPECT_TRUE(PumpUntil([] { return Logins == 1; }));
    EXPECT_TRUE(Listed(left));
    EXPECT_FALSE(PaneLoginIsNeeded(*left));
    EndRemoteAsk();
    RemoteLoginDialog = nullptr;
    pf_remote_mount_seam_reset();
}

TEST_F(RemotePane, ARemotePaneShownAgainIsRefreshedForSftpHasNoMonitor) {
    ReleasePaneThreads();
    tk_combo_create(GadLeftFilter, 0, 450, 200, 20, TkComboEditable);
    tk_tab_row_create(GadLeftTabRow, 0, 0, 440, TabRowHeight);
    OpenTypedLocation(*left, Folder());
    ASSERT_TRUE(Listed(left));
    TempDir local;
    ASSERT_EQ(1, OpenTab(0, Panes::LocalFolder(local), false));
    ASSERT_TRUE(Listed(PaneOf(GadLeftPane)));
    Write(Local("neu.txt"), "n"); // on the server, unseen
    ShowTab(0, 0);
    EXPECT_TRUE(PumpUntil([] { return Panes::RowOf(GadLeftPane, L"neu.txt") >= 0; }));
    EXPECT_EQ(Folder(), PaneFolder(*PaneOf(GadLeftPane)));
    CloseTab(0, 1); // and the rows it keeps
    // The window shown again, after the user was elsewhere.
    Write(Local("zwei.txt"), "z");
    MarkUnwatchedRemotePanes();
    EXPECT_TRUE(PumpUntil([] { return Panes::RowOf(GadLeftPane, L"zwei.txt") >= 0; }));
}
