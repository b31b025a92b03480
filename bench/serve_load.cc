// Loopback load for pedigree-serve's benchmark, in threads of its own so
// that the figures are the server's and not a client's:
//
//   serve-load PORT CLIENTS REQUESTS SECONDS FILE
//
// CLIENTS threads, each with one keep-alive connection to 127.0.0.1:PORT,
// make REQUESTS requests each, within SECONDS in all. FILE holds lines
// "KIND PATH"; request k of client i takes line (i * REQUESTS + k), counted
// round the file. Prints for each kind the requests, those not answered
// with 200, and the median, the 99th percentile and the worst time in
// milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "http/client.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Line {
  std::string kind;
  std::string path;
};

struct Figures {
  std::vector<double> ms;
  int failed = 0;
};

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(values.size() * p / 100);
  return values[std::min(values.size() - 1, at)];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr,
                 "usage: serve-load PORT CLIENTS REQUESTS SECONDS FILE\n");
    return 2;
  }
  const int port = std::atoi(argv[1]);
  const int clients = std::atoi(argv[2]);
  const int requests = std::atoi(argv[3]);
  const auto end = Clock::now() + std::chrono::seconds(std::atoi(argv[4]));
  std::vector<Line> lines;
  std::ifstream in(argv[5]);
  for (std::string kind, path; in >> kind >> path;)
    lines.push_back({kind, path});
  if (lines.empty() || port <= 0 || clients <= 0 || requests <= 0) {
    std::fprintf(stderr, "serve-load: nothing to ask\n");
    return 2;
  }

  std::mutex mutex;
  std::map<std::string, Figures> figures;
  std::vector<std::thread> threads;
  for (int i = 0; i < clients; ++i) {
    threads.emplace_back([&, i] {
      http::Client client(port);
      std::map<std::string, Figures> mine;
      for (int k = 0; k < requests && Clock::now() < end; ++k) {
        const Line& line =
            lines[(static_cast<std::size_t>(i) * requests + k) % lines.size()];
        const auto start = Clock::now();
        const auto result = client.get(line.path);
        const std::chrono::duration<double, std::milli> took =
            Clock::now() - start;
        Figures& f = mine[line.kind];
        f.ms.push_back(took.count());
        if (!result || result->status != 200) ++f.failed;
      }
      std::lock_guard<std::mutex> lock(mutex);
      for (auto& [kind, f] : mine) {
        Figures& all = figures[kind];
        all.ms.insert(all.ms.end(), f.ms.begin(), f.ms.end());
        all.failed += f.failed;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (const auto& [kind, f] : figures) {
    std::printf(
        "%s %zu %d %.2f %.2f %.2f\n", kind.c_str(), f.ms.size(), f.failed,
        percentile(f.ms, 50), percentile(f.ms, 99),
        f.ms.empty() ? 0.0 : *std::max_element(f.ms.begin(), f.ms.end()));
  }
  return 0;
}
