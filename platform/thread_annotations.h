#pragma once

// Marks for clang's thread-safety analysis (-Wthread-safety): which mutex
// guards a member, which a function needs held or takes. Other compilers
// read them as nothing. Used with platform::Mutex (platform/mutex.h), whose
// operations carry the matching marks.
#if defined(__clang__)
#define PEDIGREE_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define PEDIGREE_THREAD_ATTRIBUTE(x)
#endif

#define CAPABILITY(x) PEDIGREE_THREAD_ATTRIBUTE(capability(x))
#define SCOPED_CAPABILITY PEDIGREE_THREAD_ATTRIBUTE(scoped_lockable)
#define GUARDED_BY(x) PEDIGREE_THREAD_ATTRIBUTE(guarded_by(x))
#define PT_GUARDED_BY(x) PEDIGREE_THREAD_ATTRIBUTE(pt_guarded_by(x))
#define REQUIRES(...) \
  PEDIGREE_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define REQUIRES_SHARED(...) \
  PEDIGREE_THREAD_ATTRIBUTE(requires_shared_capability(__VA_ARGS__))
#define ACQUIRE(...) PEDIGREE_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define ACQUIRE_SHARED(...) \
  PEDIGREE_THREAD_ATTRIBUTE(acquire_shared_capability(__VA_ARGS__))
#define RELEASE(...) PEDIGREE_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
#define RELEASE_SHARED(...) \
  PEDIGREE_THREAD_ATTRIBUTE(release_shared_capability(__VA_ARGS__))
#define RELEASE_GENERIC(...) \
  PEDIGREE_THREAD_ATTRIBUTE(release_generic_capability(__VA_ARGS__))
#define EXCLUDES(...) PEDIGREE_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))
#define NO_THREAD_SAFETY_ANALYSIS \
  PEDIGREE_THREAD_ATTRIBUTE(no_thread_safety_analysis)
