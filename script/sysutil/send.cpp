// Messages to windows of other threads, sent once from a worker thread while the run's own thread
// watches the stop request: a window that answers late is still heard, and one that does not
// answer never holds back the end key.
#include "script/sysutil/sysutil.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "script/builtins/runstop.h"

namespace {

// How often the waiting thread looks at the stop request.
constexpr DWORD kStopLookMs = 10;

// One message in the hands of a worker, shared with the thread that waits for its answer (which
// may stop waiting before the worker is done with it).
struct CSendJob {
  CWindowMessage message;
  UINT patienceMs = 0;
  std::vector<char> bytes;  // what lParam points at, with `in` or `out`
  bool inProcess = false;   // the window belongs to this program
  DWORD_PTR answer = 0;
  bool answered = false;
};

// A thread that sends one message at a time, then waits for the next.
struct CSendWorker {
  // Auto-reset both. A signal of `done` that nobody took (the waiting thread had stopped waiting)
  // may wake the next job's waiting thread once too early: the flags below tell.
  HANDLE wake = nullptr;  // a job is there
  HANDLE done = nullptr;  // the job is over
  std::shared_ptr<CSendJob> job;
  // Under the pool's lock: the job is over and the waiting thread takes the worker back; or that
  // thread stopped waiting and the worker goes back by itself once it is done.
  bool finished = false;
  bool abandoned = false;
};

// Workers waiting for a job. Never destroyed: a worker may still finish a send while the
// program ends.
struct CSendPool {
  std::mutex lock;
  std::vector<CSendWorker*> idle;
};

CSendPool& Pool() {
  static CSendPool* pool = new CSendPool;
  return *pool;
}

bool SendNow(const CWindowMessage& m, LPARAM lParam, UINT patienceMs, DWORD_PTR& answer) {
  if (m.wide) return SendMessageTimeoutW(m.window, m.message, m.wParam, lParam, m.flags, patienceMs, &answer) != 0;
  return SendMessageTimeoutA(m.window, m.message, m.wParam, lParam, m.flags, patienceMs, &answer) != 0;
}

LPARAM JobLParam(CSendJob& job) {
  return job.message.in || job.message.out ? reinterpret_cast<LPARAM>(job.bytes.data()) : job.message.lParam;
}

DWORD WINAPI SendWorkerProc(LPVOID parameter) {
  CSendWorker* worker = static_cast<CSendWorker*>(parameter);
  CSendPool& pool = Pool();
  for (;;) {
    WaitForSingleObject(worker->wake, INFINITE);
    std::shared_ptr<CSendJob> job;
    {
      std::lock_guard<std::mutex> guard(pool.lock);
      job = std::move(worker->job);
    }
    job->answered = SendNow(job->message, JobLParam(*job), job->patienceMs, job->answer);
    // A window of this program is handed the bytes themselves, and may still write its answer
    // into them after the send gave up: they are kept for good.
    if (!job->answered && job->inProcess && !job->bytes.empty()) new std::shared_ptr<CSendJob>(job);
    std::lock_guard<std::mutex> guard(pool.lock);
    if (worker->abandoned) {
      worker->abandoned = false;
      pool.idle.push_back(worker);
    } else {
      worker->finished = true;
      SetEvent(worker->done);
    }
  }
}

CSendWorker* TakeWorker() {
  CSendPool& pool = Pool();
  {
    std::lock_guard<std::mutex> guard(pool.lock);
    if (!pool.idle.empty()) {
      CSendWorker* worker = pool.idle.back();
      pool.idle.pop_back();
      return worker;
    }
  }
  auto worker = std::make_unique<CSendWorker>();
  worker->wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  worker->done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE thread = worker->wake && worker->done
                      ? CreateThread(nullptr, 256 * 1024, SendWorkerProc, worker.get(), STACK_SIZE_PARAM_IS_A_RESERVATION,
                                     nullptr)
                      : nullptr;
  if (!thread) {
    if (worker->wake) CloseHandle(worker->wake);
    if (worker->done) CloseHandle(worker->done);
    return nullptr;
  }
  CloseHandle(thread);
  return worker.release();  // lives as long as its thread: as long as the program
}

// Under the pool's lock: the worker's job is over; it goes back to the pool.
bool TakeBackIfFinished(CSendWorker* worker) {
  if (!worker->finished) return false;
  worker->finished = false;
  Pool().idle.push_back(worker);
  return true;
}

SendResult Answer(const CSendJob& job, DWORD_PTR& answer) {
  if (!job.answered) return SendResult::kNotAnswered;
  answer = job.answer;
  if (job.message.out) memcpy(job.message.out, job.bytes.data(), job.bytes.size());
  return SendResult::kAnswered;
}

}  // namespace

SendResult SendUnlessStopped(const CWindowMessage& message, UINT patienceMs, DWORD_PTR& answer) {
  answer = 0;
  if (RunStopRequested()) return SendResult::kStopped;
  DWORD process = 0;
  const DWORD thread = message.window == HWND_BROADCAST ? 0 : GetWindowThreadProcessId(message.window, &process);
  if (!thread && message.window != HWND_BROADCAST) return SendResult::kNotAnswered;  // no such window

  auto job = std::make_shared<CSendJob>();
  job->message = message;
  job->patienceMs = patienceMs;
  job->inProcess = process == GetCurrentProcessId();
  if (message.in || message.out) {
    job->bytes.assign(message.size, '\0');
    if (message.in) memcpy(job->bytes.data(), message.in, message.size);
  }
  if (thread == GetCurrentThreadId()) {
    // Called at once, without the message queue: nothing to wait for.
    job->answered = SendNow(message, JobLParam(*job), patienceMs, job->answer);
    return Answer(*job, answer);
  }

  CSendWorker* worker = TakeWorker();
  if (!worker) return SendResult::kNotAnswered;
  CSendPool& pool = Pool();
  {
    std::lock_guard<std::mutex> guard(pool.lock);
    worker->job = job;
  }
  SetEvent(worker->wake);
  for (;;) {
    const DWORD woke = MsgWaitForMultipleObjectsEx(1, &worker->done, kStopLookMs, QS_SENDMESSAGE, 0);
    if (woke == WAIT_OBJECT_0 + 1) {
      // A window of this thread is asked something meanwhile (perhaps by the very window waited
      // for): it answers, as it would during a send of its own.
      MSG peeked;
      PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    {
      std::lock_guard<std::mutex> guard(pool.lock);
      if (TakeBackIfFinished(worker)) return Answer(*job, answer);
    }
    if (woke == WAIT_OBJECT_0 || !RunStopRequested()) continue;
    std::lock_guard<std::mutex> guard(pool.lock);
    if (TakeBackIfFinished(worker)) return Answer(*job, answer);
    worker->abandoned = true;
    return SendResult::kStopped;
  }
}
