#include "pedigree_serve/cascade_maker.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>

#include "family_file/chart_making.h"
#include "pedigree_serve/failure.h"
#include "pedigree_serve/family_source.h"
#include "platform/fatal.h"
#include "platform/private_dir.h"

namespace pedigree_serve {
namespace {

// A folder for one run inside the server's work folder, removed with what
// the run left in it.
class RunFolder {
 public:
  explicit RunFolder(std::string path) : path_(std::move(path)) {
    if (::mkdir(path_.c_str(), 0700) != 0) {
      platform::fail(1, "Cannot make the folder " + path_ + ": " +
                            std::strerror(errno) + "\n");
    }
  }
  ~RunFolder() { platform::removeTree(path_); }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

CascadeMaker::CascadeMaker(std::string work, std::size_t cacheBytes,
                           std::string program, const platform::StopFlag* stop,
                           int runners)
    : work_(std::move(work)),
      program_(std::move(program)),
      stop_(stop),
      cache_(cacheBytes, [](const Cascade& c) { return c.bytes(); }) {
  for (int i = 0; i < std::max(1, runners); ++i)
    runners_.emplace_back([this] { runCharts(); });
}

CascadeMaker::~CascadeMaker() {
  {
    platform::MutexLock lock(queueMutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (std::thread& runner : runners_) runner.join();
  platform::MutexLock lock(queueMutex_);
  for (Job& job : queue_) job.cascade->fail("The server is stopping.");
}

std::shared_ptr<const Cascade> CascadeMaker::cascade(
    const CascadeOrder& order) {
  const FamilyPointer& family = order.family;
  return cache_.get(order.key, [&](const CascadeKey& k, Cache::Ticket ticket) {
    // The whole family is the server's; an ancestry's database is counted
    // with the cascade that keeps it.
    auto made = std::make_shared<Cascade>(
        family, k.part == 0 ? 0 : familyBytes(*family));
    {
      platform::MutexLock lock(queueMutex_);
      queue_.push_back({k, ticket, made, family});
    }
    queued_.notify_one();
    return made;
  });
}

std::string CascadeMaker::keptName() {
  return work_ + "/kept-" + std::to_string(++kept_);
}

void CascadeMaker::runCharts() {
  for (;;) {
    Job next;
    {
      platform::MutexLock lock(queueMutex_);
      while (!stopping_ && queue_.empty()) lock.wait(queued_);
      if (stopping_) return;
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    // Dropped by the cache with no request waiting for it: nobody would
    // read it.
    if (next.cascade.use_count() == 1) continue;
    make(next);
  }
}

// Makes the cascade of a job, and counts it in its own slot of the cache; a
// failure forgets that slot and tells the waiting requests why.
void CascadeMaker::make(const Job& job) {
  std::string message;
  try {
    makeCascade(job);
    cache_.resize(job.key, job.ticket, job.cascade->bytes());
    return;
  } catch (const platform::FatalError& e) {
    message = e.message;
  } catch (const platform::Stopped&) {
    cache_.forget(job.key, job.ticket);
    job.cascade->fail("The server is stopping.");
    return;
  } catch (const std::bad_alloc&) {
    message = "The computer is out of memory.\n";
  } catch (const std::exception& e) {
    message = std::string(e.what()) + "\n";
  }
  cache_.forget(job.key, job.ticket);
  job.cascade->fail(failureText(message, program_,
                                lookAround(work_, job.family->database),
                                "The chart run stopped without giving a "
                                "reason."));
}

// Runs the charts in a folder of the run's own and tells the cascade of
// each chart as the run finishes it. The report and the index are then
// kept in the work folder, and the run's folder goes.
void CascadeMaker::makeCascade(const Job& job) {
  const family_file::Family& family = *job.family;
  Cascade& cascade = *job.cascade;
  auto personName = [&family](uint16_t rin) {
    const person_search::PersonEntry* person = family.people.byRin(rin);
    return person ? person->name : "RIN " + std::to_string(rin);
  };
  family_file::ChartRequest request;
  request.rin = job.key.rin;
  request.spouse = job.key.spouse;
  request.stop = stop_;
  const std::string kept = keptName();
  const RunFolder folder(work_ + "/run-" + std::to_string(++runs_));
  const std::string report = family_file::reportPathIn(folder.path());
  const family_file::Charts charts = family_file::makeCharts(
      family, request, folder.path(), program_,
      [&](const family_file::ChartRecord& record) {
        cascade.addChart(report, record, personName(record.rootRin));
      });
  cascade.finish(kept + ".rpt", charts.index, kept + ".ndx", charts.indexPages,
                 charts.indexLines);
}

}  // namespace pedigree_serve
