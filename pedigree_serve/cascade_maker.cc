#include "pedigree_serve/cascade_maker.h"

#include <unistd.h>

#include <exception>
#include <new>

#include "family_file/chart_making.h"
#include "pedigree_serve/failure.h"
#include "platform/fatal.h"

namespace pedigree_serve {

CascadeMaker::CascadeMaker(const family_file::Family& family, std::string work,
                           std::size_t cacheBytes, std::string program)
    : family_(family),
      work_(std::move(work)),
      program_(std::move(program)),
      cache_(cacheBytes, [](const Cascade& c) { return c.bytes(); }) {
  runner_ = std::thread([this] { runCharts(); });
}

CascadeMaker::~CascadeMaker() {
  {
    platform::MutexLock lock(queueMutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  runner_.join();
  platform::MutexLock lock(queueMutex_);
  for (Job& job : queue_) job.cascade->fail("The server is stopping.");
}

std::shared_ptr<const Cascade> CascadeMaker::cascade(const CascadeKey& key) {
  return cache_.get(key, [this](const CascadeKey& k, Cache::Ticket ticket) {
    auto made = std::make_shared<Cascade>();
    {
      platform::MutexLock lock(queueMutex_);
      queue_.push_back({k, ticket, made});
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
    makeCascade(job.key, *job.cascade);
    cache_.resize(job.key, job.ticket, job.cascade->bytes());
    return;
  } catch (const platform::FatalError& e) {
    message = e.message;
  } catch (const std::bad_alloc&) {
    message = "The computer is out of memory.\n";
  } catch (const std::exception& e) {
    message = std::string(e.what()) + "\n";
  }
  cache_.forget(job.key, job.ticket);
  job.cascade->fail(failureText(message, program_,
                                lookAround(work_, family_.database),
                                "The chart run stopped without giving a "
                                "reason."));
}

// Runs the charts and lets the cascade read the report as the run writes
// it: each time a chart is finished, what the file has gained since. The
// report and the index are then kept in the work folder.
void CascadeMaker::makeCascade(const CascadeKey& key, Cascade& cascade) {
  family_file::ChartRequest request;
  request.rin = key.rin;
  request.spouse = key.spouse;
  const std::string reportPath = family_.database + "/pedigree.rpt";
  ::unlink(reportPath.c_str());
  auto follow = [&](const family_file::ChartRecord&) {
    if (::access(reportPath.c_str(), F_OK) == 0) cascade.grow(reportPath);
  };
  const family_file::Charts charts = family_file::makeCharts(
      family_, request, family_.database, program_, follow);
  cascade.grow(charts.report);
  const std::string kept = keptName();
  cascade.finish(kept + ".rpt", charts.index, kept + ".ndx");
}

}  // namespace pedigree_serve
