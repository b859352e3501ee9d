/*
 * Keeps the simulated application object: each request is appended to journal, and idle steps wait
 * in a queue that runs in order. Once Terminate is called, Run and RunIdleSteps stop running
 * further steps and during_run.
 */
#include "platform/sim/sim_platform.h"

namespace zarvok::sim {

void SimDesktop::SetMessageHook(MessageHook h) {
  hook = std::move(h);
  journal.push_back(hook ? "hook.set" : "hook.clear");
}

void SimDesktop::Run() {
  journal.push_back("loop.run");
  // With idle_busy set, the queue is left waiting for RunIdleStepsNow or the test.
  if (!idle_busy) RunIdleSteps();
  // A loop told to end by one of those steps takes no more events.
  if (during_run && !terminated) during_run();
  journal.push_back("loop.end");
}

void SimDesktop::WhenIdle(std::function<void()> step) {
  idle_steps.push_back(std::move(step));
}

void SimDesktop::RunIdleSteps() {
  while (!idle_steps.empty() && !terminated) {
    // The step is taken off the queue before it runs, so a step that calls WhenIdle queues behind
    // the others and still runs in this same pass.
    auto step = std::move(idle_steps.front());
    idle_steps.pop_front();
    Guarded(*this, step);
  }
}

void SimDesktop::Terminate() {
  terminated = true;
  journal.push_back("app.terminate");
}

void SimDesktop::DispatchMessage(const Message& msg) {
  dispatched.push_back(msg);
  journal.push_back("app.dispatch");
}

void SimDesktop::Destroying() {
  destroying = true;
  journal.push_back("app.destroying");
  // The journal shows "app.destroying" and then "hook.clear".
  SetMessageHook(nullptr);
}

void SimDesktop::ShowException(const std::string& message) {
  exceptions.push_back(message);
  journal.push_back("app.exception " + message);
}

std::unique_ptr<LauncherView> SimDesktop::CreateLauncherView() {
  // This is called before anything is journaled or created, so a throw here leaves launcher
  // unchanged.
  if (fail_on_create) fail_on_create("launcher");
  journal.push_back("create launcher");
  auto v = std::make_unique<SimLauncherView>(&journal);
  // This points at the view the core owns, for a test to drive.
  launcher = v.get();
  return v;
}

std::unique_ptr<CacheView> SimDesktop::CreateCacheView() {
  if (fail_on_create) fail_on_create("cache");
  journal.push_back("create cache");
  auto v = std::make_unique<SimCacheView>(&journal);
  cache = v.get();
  return v;
}

std::unique_ptr<GameView> SimDesktop::CreateGameView() {
  if (fail_on_create) fail_on_create("game");
  journal.push_back("create game");
  auto v = std::make_unique<SimGameView>(&journal);
  game = v.get();
  return v;
}

bool SimDesktop::Dispatch(const Message& msg) {
  bool handled = false;
  // With no hook installed, the message counts as unhandled.
  if (hook) hook(msg, handled);
  return handled;
}

}  // namespace zarvok::sim
