#pragma once

#include <string_view>
#include <vector>

// The files of the web page (pedigree_serve/web), built into the program.
namespace pedigree_serve {

struct WebFile {
  std::string_view name;  // "app.js"
  std::string_view bytes;
};

const std::vector<WebFile>& webFiles();

// The bytes of the file `name`, or nothing when there is no such file.
inline const WebFile* webFile(std::string_view name) {
  for (const WebFile& file : webFiles()) {
    if (file.name == name) return &file;
  }
  return nullptr;
}

}  // namespace pedigree_serve
