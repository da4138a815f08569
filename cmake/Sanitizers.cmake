# Sanitizer switches, applied to everything the project builds.
if(VANTOREL_SANITIZE AND VANTOREL_TSAN)
  message(FATAL_ERROR "VANTOREL_SANITIZE and VANTOREL_TSAN cannot be combined")
endif()

if(VANTOREL_SANITIZE)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 gives false maybe-uninitialized warnings in optimised sanitizer builds.
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VANTOREL_TSAN)
  # ThreadSanitizer does not model Asio's handler fences (g++ rejects them under -Werror); the
  # scheduler's own locks order the handlers it runs.
  add_compile_definitions(ASIO_DISABLE_FENCED_BLOCK)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(VANTOREL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VANTOREL_FUZZ needs clang (CXX=clang++)")
  endif()
  # clang 14 cannot emit -fsanitize=function checks inside coroutines; the rest of UBSan stays on,
  # and a finding stops the run like a crash.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                      -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
