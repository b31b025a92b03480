#pragma once

#include <functional>
#include <memory>
#include <string>

#include "family_file/chart_making.h"
#include "family_file/family.h"
#include "platform/stop_flag.h"

// The charts of a run typeset into one PDF: each chart on one page, its
// notes pages after it, the index of names at the end, links between them,
// the outline, and the title and author in the metadata. The charts come
// from the run's records, the texts from the family file.
namespace typeset {

struct TypesetRequest {
  std::string output;  // the PDF
  bool a4 = false;     // else Letter
  bool index = true;
  bool rins = true;
  bool notes = true;
  // The document's title and author; by default "Pedigree charts of" the
  // person of chart 1, and the GEDCOM file's submitter or the program.
  std::string title;
  std::string author;
  std::string pngDir;  // empty: no PNG files
  // The GEDCOM file whose own names, dates and places the charts show (the
  // input, or the file unpacked from it); empty: the database's text.
  std::string gedcom;
  int threads = 0;  // 0: as many as the machine has cores
  // Looked at between charts: a stop ends the drawing (platform::Stopped).
  const platform::StopFlag* stop = nullptr;
  // Told, on the thread that writes the PDF, how many charts are in it.
  std::function<void(std::size_t charts)> written;
};

// The typeset PDF made while the charts are made: each chart is laid out
// and drawn on one of several threads as soon as the run has finished it,
// and written into the PDF in chart order by a thread of its own; the index
// follows at the end.
class TypesetSession {
 public:
  // Begins the PDF at request.output. A failure here or in any later call
  // ends the command (FatalError, status 1) with a message after
  // "PROGRAM: "; a stop raises platform::Stopped.
  TypesetSession(const family_file::Family& family,
                 const TypesetRequest& request, const std::string& program);
  // Without finish(), the threads are stopped and the PDF is left unended.
  ~TypesetSession();
  TypesetSession(const TypesetSession&) = delete;
  TypesetSession& operator=(const TypesetSession&) = delete;

  // The next chart of the run, in the order made.
  void add(const chart::ChartRecord& chart);
  // No chart follows: waits for the charts given, writes the index and ends
  // the PDF.
  void finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The whole document of charts already made.
void typesetCharts(const family_file::Family& family,
                   const family_file::Charts& charts,
                   const TypesetRequest& request, const std::string& program);

}  // namespace typeset
