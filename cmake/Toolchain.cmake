# Compiler, linker and cache settings shared by every target.

find_program(MARLO_CCACHE ccache)
if(MARLO_CCACHE)
  # Precompiled headers are only cacheable with these sloppiness settings.
  set(marlo_launcher /usr/bin/env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${MARLO_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${marlo_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${marlo_launcher})
endif()

find_program(MARLO_MOLD mold)
if(MARLO_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")

add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports false positives for these inside the standard library at -O2.
  add_compile_options(-Wno-restrict -Wno-array-bounds -Wno-stringop-overflow -Wno-dangling-reference)
endif()

if(MARLO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # With the address checker GCC 12 reports reads of uninitialised members inside the standard
    # library's regular expressions that cannot happen, and stops the build on them.
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()

if(MARLO_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  # A function built once per processor family is chosen by a resolver that the loader runs while
  # it relocates the program, before the checker's runtime is set up; the checker's calls in that
  # resolver then jump nowhere. Under the checker each such function is built once, for any
  # processor.
  add_compile_definitions(MARLO_NO_PROCESSOR_CLONES)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # The crypto library's headers use fences, which the checker cannot see; GCC says so for each.
    # With the checker GCC 12 also reports a read past the end of a string the same headers join
    # from two literals, which cannot happen, and stops the build on it.
    add_compile_options(-Wno-tsan -Wno-stringop-overread)
  endif()
endif()

if(MARLO_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
