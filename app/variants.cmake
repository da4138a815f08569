# Two builds of the program beside the real one, both with loopback endpoints taken from the
# environment (tests/program/loopback_main.cpp) and never installed:
# - vantorel_e2e allows WebKitWebDriver to drive its window (the end-to-end test);
# - vantorel_bench reports its first painted cards (the whole-program benchmark).
# Each compiles the GTK window file again with its hooks (src/variants/hooks.hpp). An object file
# named on the link line wins over the library's copy, which is then never pulled in.
set(variant_main ${CMAKE_CURRENT_SOURCE_DIR}/tests/program/loopback_main.cpp)
set(variant_window ${CMAKE_CURRENT_SOURCE_DIR}/src/webview/gtk_window.cpp)

function(vantorel_variant name definition hook)
  add_executable(${name} ${variant_main} ${variant_window}
    ${CMAKE_CURRENT_SOURCE_DIR}/src/variants/${hook})
  target_compile_definitions(${name} PRIVATE ${definition})
  target_link_libraries(${name} PRIVATE quorvane_app)
  vantorel_warnings(${name})
endfunction()

if(VANTOREL_TESTS)
  vantorel_variant(vantorel_e2e VANTOREL_AUTOMATION automation.cpp)
  # The person's path through the real window, under Xvfb, through WebKitWebDriver.
  find_program(VANTOREL_XVFB_RUN xvfb-run)
  find_program(VANTOREL_WEBDRIVER WebKitWebDriver)
  find_program(VANTOREL_NODE node)
  if(VANTOREL_XVFB_RUN AND VANTOREL_WEBDRIVER AND VANTOREL_NODE)
    add_test(NAME app_e2e_window
      COMMAND ${VANTOREL_XVFB_RUN} -a -s "-screen 0 1600x1000x24"
        ${VANTOREL_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/app_e2e.mjs
        --program $<TARGET_FILE:vantorel_e2e> --driver ${VANTOREL_WEBDRIVER}
        --out ${CMAKE_BINARY_DIR}/e2e)
    set_tests_properties(app_e2e_window PROPERTIES LABELS window TIMEOUT 180)
  else()
    message(WARNING "xvfb-run, WebKitWebDriver or node missing: the end-to-end test is left out")
  endif()
endif()

if(VANTOREL_BENCH AND NOT VANTOREL_FUZZ)
  vantorel_variant(vantorel_bench VANTOREL_BENCHMARK bench_probe.cpp)
endif()
