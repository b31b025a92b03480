/*
 * Gathers the bytes in pending_ and passes them on once 64 KB or more are there; finish() has to
 * come after cairo's last write, since it sends the remainder.
 */
#include "render/cairo_output.h"

namespace render {
namespace {

constexpr size_t kPiece = 64 * 1024;

}  // namespace

cairo_status_t CairoOutput::write(void* output, const unsigned char* data,
                                  unsigned int length) {
  auto* self = static_cast<CairoOutput*>(output);
  if (self->failed_) return CAIRO_STATUS_SUCCESS;
  self->pending_.append(reinterpret_cast<const char*>(data), length);
  if (self->pending_.size() >= kPiece) self->flush();
  return CAIRO_STATUS_SUCCESS;
}

void CairoOutput::flush() {
  if (!failed_ && !pending_.empty() && !file_.write(pending_)) failed_ = true;
  // Emptied after a failure too, so no piece is tried twice.
  pending_.clear();
}

bool CairoOutput::finish() {
  flush();
  return !failed_;
}

}  // namespace render
