# Warnings for our own targets; errors in our own development and CI builds (VANTOREL_WERROR),
# not in a packager's Release build, where newer or older compilers may warn differently.
if(CMAKE_BUILD_TYPE STREQUAL "Release" OR NOT PROJECT_IS_TOP_LEVEL)
  set(werror_default OFF)
else()
  set(werror_default ON)
endif()
option(VANTOREL_WERROR "Treat warnings as errors" ${werror_default})

function(vantorel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
  if(VANTOREL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
