// The browser layer on a real WebKitWebView, against an HTTP server on
// 127.0.0.1 inside this process.  Every wait runs the main loop until an
// event it names has come, with a time limit; none sleeps.  Needs an X
// server (ctest starts a private Xvfb for it).
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <signal.h>

#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <map>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/gtk/gtk_popup.h"
#include "platform/gtk/gtk_web_browser.h"

namespace zarvok::gtk {
namespace {

constexpr guint kWaitLimitMs = 30000;

// Exceptions from event handlers end up here rather than in a message box.
class TestApp final : public AppPlatform {
 public:
  void SetMessageHook(MessageHook) override {}
  void DispatchMessage(const Message&) override {}
  void Run() override {}
  void WhenIdle(std::function<void()> step) override { step(); }
  void RunIdleStepsNow() override {}
  void Terminate() override {}
  void Destroying() override {}
  void ShowException(const std::string& message) override {
    ADD_FAILURE() << "exception in an event handler: " << message;
  }
  std::int32_t TickCount() override { return 0; }
  Rect WorkArea() override { return {}; }
};

// Runs the main loop until done() holds; false when the limit passed first.
bool RunUntil(const std::function<bool()>& done, guint limit_ms = kWaitLimitMs) {
  bool expired = false;
  const guint timer = g_timeout_add(limit_ms, +[](gpointer e) -> gboolean {
    *static_cast<bool*>(e) = true;
    return G_SOURCE_REMOVE;
  }, &expired);
  while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
  if (!expired) g_source_remove(timer);
  return done();
}

struct Received {
  std::string method, path, body;
};

// The portal: pages by path, and every request it was sent.
class LocalServer {
 public:
  LocalServer() {
    server_ = soup_server_new(nullptr, nullptr);
    soup_server_add_handler(server_, nullptr, &LocalServer::Handle, this, nullptr);
    GError* error = nullptr;
    if (!soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
      ADD_FAILURE() << "listen: " << (error ? error->message : "?");
      g_clear_error(&error);
      return;
    }
    GSList* uris = soup_server_get_uris(server_);
    port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  }
  ~LocalServer() {
    soup_server_disconnect(server_);
    g_object_unref(server_);
  }
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  void Page(const std::string& path, const std::string& html) { pages_[path] = html; }
  int Count(const std::string& path) const {
    int n = 0;
    for (const Received& r : received) n += r.path == path;
    return n;
  }
  const Received* Last(const std::string& path) const {
    for (auto it = received.rbegin(); it != received.rend(); ++it)
      if (it->path == path) return &*it;
    return nullptr;
  }

  std::vector<Received> received;

 private:
  static void Handle(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*,
                     gpointer data) {
    auto* self = static_cast<LocalServer*>(data);
    SoupMessageBody* body = soup_server_message_get_request_body(msg);
    self->received.push_back({soup_server_message_get_method(msg), path,
                              body && body->data ? std::string(body->data, body->length) : ""});
    auto page = self->pages_.find(path);
    const std::string html =
        page != self->pages_.end() ? page->second
                                   : "<!DOCTYPE html><title>" + std::string(path) + "</title>";
    soup_server_message_set_status(msg, 200, nullptr);
    // Every load is to be seen here, reloads too.
    soup_message_headers_replace(soup_server_message_get_response_headers(msg),
                                 "Cache-Control", "no-store");
    soup_server_message_set_response(msg, "text/html; charset=utf-8", SOUP_MEMORY_COPY,
                                     html.data(), html.size());
  }

  SoupServer* server_ = nullptr;
  guint port_ = 0;
  std::map<std::string, std::string> pages_;
};

// A browser in a shown window, with what its events said.
struct Shown {
  Shown(AppPlatform& app, const char* name, WebKitWebView* related = nullptr,
        RejectedAddresses rejected = RejectedAddresses::kHandedOver)
      : browser(app, name, related, rejected) {
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
    gtk_container_add(GTK_CONTAINER(window), browser.widget());
    gtk_widget_show_all(window);
    browser.events.OnDocumentComplete = [this](const std::string& url) {
      completed.push_back(url);
    };
    browser.events.OnTitleChange = [this](const std::string& t) { title = t; };
  }
  ~Shown() { gtk_widget_destroy(window); }

  // Loads url and waits for its document to complete.
  bool Load(const std::string& url) {
    const std::size_t before = completed.size();
    browser.Navigate(url);
    return RunUntil([&] { return completed.size() > before && completed.back() == url; });
  }
  // Runs a script and waits for its end.
  ScriptResult Run(const std::string& script) {
    bool done = false;
    ScriptResult result;
    browser.ExecScript(script, [&](const ScriptResult& r) {
      result = r;
      done = true;
    });
    EXPECT_TRUE(RunUntil([&] { return done; })) << script;
    return result;
  }

  GtkWebBrowser browser;
  GtkWidget* window;
  std::vector<std::string> completed;
  std::string title;
};

class WebBrowserTest : public ::testing::Test {
 protected:
  TestApp app;
  LocalServer server;
};

// The launcher's start: a blank page asked for and the login page right
// after it; the blank page commits first and writes its placeholder, which
// aborts the login page's approved load without a word from the engine.
TEST_F(WebBrowserTest, NavigationAbortedByAScriptIsIssuedAgain) {
  Shown launcher(app, "launcher");
  int written = 0;
  launcher.browser.events.OnNavigateComplete2 = [&](const std::string& url) {
    if (url != "about:blank" || written++) return;
    launcher.browser.ExecScript("document.write('<p>loading</p>')", {});
  };
  const std::size_t before = launcher.completed.size();
  launcher.browser.Navigate("about:blank");
  launcher.browser.Navigate(server.Url("/login"));
  ASSERT_TRUE(RunUntil([&] {
    return launcher.completed.size() > before && launcher.completed.back() == server.Url("/login");
  }));
  EXPECT_EQ(written, 1);
  EXPECT_FALSE(launcher.browser.NavigationPending());
  EXPECT_LE(server.Count("/login"), 2);
  // Each document is reported by its own address, also the blank page that
  // finishes after the login page was asked for again.
  const std::vector<std::string> documents(launcher.completed.begin() + before,
                                           launcher.completed.end());
  EXPECT_EQ(documents, (std::vector<std::string>{"about:blank", server.Url("/login")}));
}

// The hand-off takes a request the portal's page made and repeats it, body
// and all, in the game window's browser.
TEST_F(WebBrowserTest, PostHandedToAnotherBrowserIsPostedAgain) {
  server.Page("/form",
              "<form id=f method=post action=/play>"
              "<input name=user value=alice><input name=pw value='s3cret &amp; more'></form>");
  Shown portal(app, "launcher");
  Shown game(app, "game", portal.browser.view());
  std::vector<NavigationRequest> caught;
  portal.browser.events.OnBeforeNavigate2 = [&](NavigationRequest& req, bool& cancel) {
    if (req.url.find("/play") == std::string::npos) return;
    caught.push_back(req);
    cancel = true;
  };
  ASSERT_TRUE(portal.Load(server.Url("/form")));
  portal.Run("document.getElementById('f').submit()");
  ASSERT_TRUE(RunUntil([&] { return !caught.empty(); }));
  EXPECT_EQ(caught[0].method, "POST");
  EXPECT_EQ(server.Count("/play"), 0) << "the cancelled navigation went out";

  struct {
    const char* why;
    bool keep_native;  // false: only the values, as the catcher delivers them
  } rows[] = {
      {"the engine's own request object re-posts what the page sent", true},
      {"without one, a form of our own posts the same fields", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    NavigationRequest req = caught[0];
    if (!row.keep_native) {
      req.native.reset();
      req.post_data = "user=alice&pw=s3cret+%26+more";
    }
    const int before = server.Count("/play");
    game.browser.Navigate(req);
    ASSERT_TRUE(RunUntil([&] { return server.Count("/play") > before; }));
    EXPECT_EQ(server.Last("/play")->method, "POST");
    EXPECT_EQ(server.Last("/play")->body, "user=alice&pw=s3cret+%26+more");
  }
}

// What the page-side catcher forwards reaches the before-navigation event:
// the addresses the engine's URL parser rejects, which never reach its
// navigation policy.  What a hostile page posts itself is checked first.
TEST_F(WebBrowserTest, CatcherForwardsRejectedAddresses) {
  const std::string game = "client://loadgame|" + server.Url("/game?id=7");
  server.Page("/catcher", "<a id=a href='" + game + "'>play</a>"
                          "<form id=f method=post action='" + game + "'>"
                          "<input name=k value='v w'></form>");
  Shown portal(app, "launcher");
  std::vector<NavigationRequest> seen;
  portal.browser.events.OnBeforeNavigate2 = [&](NavigationRequest& req, bool&) {
    seen.push_back(req);
  };
  ASSERT_TRUE(portal.Load(server.Url("/catcher")));
  seen.clear();

  struct {
    const char* why;
    const char* script;
    const char* method;
    const char* body;  // nullptr: none
  } rows[] = {
      {"a link", "document.getElementById('a').click()", "GET", nullptr},
      {"a form posted by script", "document.getElementById('f').submit()", "POST", "k=v+w"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    seen.clear();
    portal.Run(row.script);
    ASSERT_TRUE(RunUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].url, game);
    EXPECT_EQ(seen[0].method, row.method);
    EXPECT_EQ(seen[0].post_data.has_value(), row.body != nullptr);
    if (row.body) {
      EXPECT_EQ(*seen[0].post_data, row.body);
    }
  }

  // Messages are handled in order: once the last, well-formed one is seen,
  // the malformed ones before it have been dropped.
  seen.clear();
  portal.Run(
      "const c = window.webkit.messageHandlers.zarvokNavigation;"
      "c.postMessage('client://loadgame|x');"                        // not an object
      "c.postMessage({kind: 'link', url: 5});"                       // address not text
      "c.postMessage({kind: 'script', url: 'client://a'});"          // unknown kind
      "c.postMessage({kind: 'link', url: ''});"                      // empty address
      "c.postMessage({kind: 'form', method: 'POST', url: 'client://b'});"  // POST, no body
      "c.postMessage({kind: 'frame', url: 'client://last'});");
  ASSERT_TRUE(RunUntil([&] { return !seen.empty(); }));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].url, "client://last");
}

// Only a view that hands rejected addresses over has the catcher's channel:
// the game window's pages run none of it, in any document they load.
TEST_F(WebBrowserTest, CatcherOnlyInViewsThatHandRejectedAddressesOver) {
  server.Page("/plain", "<body>plain</body>");
  const char* const kChannel =
      "String(typeof (window.webkit && window.webkit.messageHandlers &&"
      " window.webkit.messageHandlers.zarvokNavigation))";
  struct {
    RejectedAddresses rejected;
    const char* channel;
  } rows[] = {
      {RejectedAddresses::kHandedOver, "object"},
      {RejectedAddresses::kDropped, "undefined"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.channel);
    Shown view(app, "view", nullptr, row.rejected);
    ASSERT_TRUE(view.Load(server.Url("/plain")));
    const ScriptResult result = view.Run(kChannel);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.value, row.channel);
  }
}

// Without the catcher a link to an address nothing can show is followed
// and fails; the view that drops such addresses keeps its page, any other
// failure shows the engine's error page as before.
TEST(ErrorPage, KeptPageOnlyForAnAddressNothingCanShowInAViewThatDropsThem) {
  GError* cannot_show = g_error_new_literal(WEBKIT_POLICY_ERROR,
                                            WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI, "cannot show");
  GError* refused = g_error_new_literal(WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED, "refused");
  GError* mime = g_error_new_literal(WEBKIT_POLICY_ERROR,
                                     WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE, "mime");
  struct {
    RejectedAddresses rejected;
    const GError* error;
    bool shown;
  } rows[] = {
      {RejectedAddresses::kDropped, cannot_show, false},
      {RejectedAddresses::kDropped, refused, true},
      {RejectedAddresses::kDropped, mime, true},
      {RejectedAddresses::kDropped, nullptr, true},
      {RejectedAddresses::kHandedOver, cannot_show, true},
      {RejectedAddresses::kHandedOver, refused, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.error ? row.error->message : "no error");
    EXPECT_EQ(ShowsErrorPage(row.rejected, row.error), row.shown);
  }
  g_error_free(cannot_show);
  g_error_free(refused);
  g_error_free(mime);
}

// The catcher's watch on frames ends when its page is left: an observer
// still connected then keeps memory of the web process's on every load.  A
// page kept for going back is watched again when shown.  The page events
// are sent by script here; the engine sends the same ones.
TEST_F(WebBrowserTest, CatcherWatchesFramesOnlyWhileItsPageIsShown) {
  const std::string game = "client://loadgame|" + server.Url("/game?id=7");
  server.Page("/frames", "<body>frames</body>");
  Shown portal(app, "launcher");
  int caught = 0;
  portal.browser.events.OnBeforeNavigate2 = [&](NavigationRequest& req, bool&) {
    if (!req.native && req.url == game) ++caught;  // the catcher's, not the engine's
  };
  ASSERT_TRUE(portal.Load(server.Url("/frames")));
  const std::string add_frame =
      "{ const f = document.createElement('iframe'); f.setAttribute('src', '" + game +
      "'); document.body.appendChild(f); }";
  struct {
    const char* why;
    const char* event;  // sent to the window before the frame is added
    int caught;
  } rows[] = {
      {"a page being shown", "", 1},
      {"a page being left", "dispatchEvent(new PageTransitionEvent('pagehide'))", 0},
      {"a page left and kept, shown again",
       "dispatchEvent(new PageTransitionEvent('pageshow', {persisted: true}))", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    caught = 0;
    portal.Run(row.event);
    portal.Run(add_frame);
    // The observer reports after the script; a script run after that ends
    // once its message, if any, has come.
    portal.Run("0");
    EXPECT_EQ(caught, row.caught);
  }
}

// The web processes this test process started, found through /proc.
std::vector<pid_t> OurWebProcesses() {
  std::vector<pid_t> found;
  std::set<pid_t> ours = {getpid()};
  // Parents come before children often but not always: sweep until stable.
  for (bool grew = true; grew;) {
    grew = false;
    GDir* dir = g_dir_open("/proc", 0, nullptr);
    if (!dir) break;
    while (const char* name = g_dir_read_name(dir)) {
      const pid_t pid = static_cast<pid_t>(std::atoi(name));
      if (pid <= 0 || ours.count(pid)) continue;
      std::ifstream stat(std::string("/proc/") + name + "/stat");
      std::string line;
      std::getline(stat, line);
      const std::size_t close = line.rfind(')');
      if (close == std::string::npos) continue;
      char state = 0;
      int ppid = 0;
      if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) != 2) continue;
      if (!ours.count(ppid) || state == 'Z') continue;
      ours.insert(pid);
      grew = true;
      if (line.find("(WebKitWebProces") != std::string::npos) found.push_back(pid);
    }
    g_dir_close(dir);
  }
  return found;
}

// A web process that dies under the page reloads it once; dying again on the
// same page shows a page that says so instead of reloading in a loop.
TEST_F(WebBrowserTest, CrashedWebProcessReloadsOnceThenShowsErrorPage) {
  Shown game(app, "game");
  ASSERT_TRUE(game.Load(server.Url("/game")));
  ASSERT_EQ(server.Count("/game"), 1);

  const auto kill_web_process = [&] {
    const std::vector<pid_t> pids = OurWebProcesses();
    ASSERT_FALSE(pids.empty());
    for (pid_t pid : pids) kill(pid, SIGKILL);
  };
  const std::size_t before = game.completed.size();
  kill_web_process();
  ASSERT_TRUE(RunUntil([&] { return game.completed.size() > before; }));
  EXPECT_EQ(server.Count("/game"), 2) << "the first crash reloads";

  game.title.clear();
  kill_web_process();
  ASSERT_TRUE(RunUntil([&] { return game.title == "Zarvok"; }));
  EXPECT_EQ(server.Count("/game"), 2) << "the second crash on the page reloads it again";

  // Recovered elsewhere: the next crash on the page reloads it again.
  ASSERT_TRUE(game.Load(server.Url("/other")));
  ASSERT_TRUE(game.Load(server.Url("/game")));
  const std::size_t recovered = game.completed.size();
  kill_web_process();
  ASSERT_TRUE(RunUntil([&] { return game.completed.size() > recovered; }));
  EXPECT_EQ(server.Count("/game"), 4);
}

// A page's window.open opens one window per action of the player, in a view
// of its own that the navigation rules never see.
TEST_F(WebBrowserTest, PopupOpensOneWindowOutsideTheRules) {
  Shown portal(app, "launcher");
  std::vector<std::string> seen;
  portal.browser.events.OnBeforeNavigate2 = [&](NavigationRequest& req, bool&) {
    seen.push_back(req.url);
  };
  ASSERT_TRUE(portal.Load(server.Url("/portal")));
  seen.clear();

  const auto popups = [] {
    std::vector<GtkWidget*> out;
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l; l = l->next) {
      const char* role = gtk_window_get_role(GTK_WINDOW(l->data));
      if (role && std::string(role) == "portal-popup") out.push_back(GTK_WIDGET(l->data));
    }
    g_list_free(all);
    return out;
  };
  NotePlayerAction();
  portal.Run("window.open('/recharge'); window.open('/second');");
  ASSERT_TRUE(RunUntil([&] { return server.Count("/recharge") == 1; }));
  EXPECT_EQ(popups().size(), 1u);
  EXPECT_EQ(server.Count("/second"), 0) << "a second window from the same action";
  EXPECT_TRUE(seen.empty()) << "the rules saw " << seen.front();

  NotePlayerAction();
  portal.Run("window.open('/service')");
  ASSERT_TRUE(RunUntil([&] { return server.Count("/service") == 1; }));
  EXPECT_EQ(popups().size(), 2u) << "the next action opens the next window";
  for (GtkWidget* w : popups()) gtk_widget_destroy(w);
}

}  // namespace
}  // namespace zarvok::gtk

int main(int argc, char** argv) {
  // The engine keeps its data under the XDG folders: a private set per run.
  char home[] = "/tmp/zarvok-browser-test-XXXXXX";
  if (!g_mkdtemp(home)) return 1;
  for (const char* dir : {"DATA", "CACHE", "CONFIG"}) {
    const std::string path = std::string(home) + "/" + dir;
    g_mkdir_with_parents(path.c_str(), 0700);
    g_setenv((std::string("XDG_") + dir + "_HOME").c_str(), path.c_str(), TRUE);
  }
  gtk_init(&argc, &argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  gchar* argv_rm[] = {const_cast<gchar*>("rm"), const_cast<gchar*>("-rf"), home, nullptr};
  g_spawn_sync(nullptr, argv_rm, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
               nullptr, nullptr, nullptr);
  return rc;
}
