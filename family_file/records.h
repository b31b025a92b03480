#pragma once

#include <string>

#include "gedcom/reporter.h"
#include "gedcom_export/database_image.h"
#include "gedcom_export/warnings.h"

// The PAF records of a family's database, read into memory once and shared
// by everything that reads them (the person search, the default spouse, a
// server's person pages). A read past the end of a file is reported into the
// records' own reporter, so readers on several threads take turns.
namespace family_file {

class Records {
 public:
  explicit Records(const std::string& database)
      : warnings_(gedcom_export::exportWarnings()), image_(database, warnings_) {}
  Records(const Records&) = delete;
  Records& operator=(const Records&) = delete;

  const gedcom_export::DatabaseImage& image() const { return image_; }

 private:
  gedcom::Reporter warnings_;
  gedcom_export::DatabaseImage image_;
};

}  // namespace family_file
