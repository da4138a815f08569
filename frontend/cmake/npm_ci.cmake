# Runs "npm ci" in DIR when node_modules is missing or older than the lock file, then touches STAMP.
set(marker ${DIR}/node_modules/.package-lock.json)
if(NOT EXISTS ${marker} OR ${DIR}/package-lock.json IS_NEWER_THAN ${marker})
  execute_process(COMMAND ${NPM} ci --no-audit --no-fund WORKING_DIRECTORY ${DIR}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "npm ci failed in ${DIR}")
  endif()
endif()
file(TOUCH ${STAMP})
