# cmake -DDESKTOP=... -DNODE=... -DRUNNER=...js -DSCRIPT=... -DWORK=prefix -P WebCompare.cmake
# Runs one script with the desktop binary and with the web runner under node; any difference in the exit
# code, the log or the errors fails, with the start of the difference.
# Skipped, saying why, where there is no web build to compare with (a plain desktop build); test.sh
# builds it first and fails on its own if that build fails.
if(NOT NODE)
  message("skipped: no node (tools/web.sh installs it)")
  return()
endif()
if(NOT EXISTS "${RUNNER}")
  message("skipped: no web build at ${RUNNER} (tools/web.sh builds it)")
  return()
endif()
set(args --headless --script "${SCRIPT}" --fresh-prefs)
execute_process(COMMAND "${DESKTOP}" ${args} --prefs "${WORK}-desktop.prefs"
  RESULT_VARIABLE desktop_code OUTPUT_VARIABLE desktop_out ERROR_VARIABLE desktop_err)
execute_process(COMMAND "${NODE}" --no-experimental-fetch "${RUNNER}" ${args} --prefs "${WORK}-web.prefs"
  RESULT_VARIABLE web_code OUTPUT_VARIABLE web_out ERROR_VARIABLE web_err)
foreach(part out err)
  file(WRITE "${WORK}-desktop.${part}.txt" "${desktop_${part}}")
  file(WRITE "${WORK}-web.${part}.txt" "${web_${part}}")
endforeach()
set(failed "")
if(NOT desktop_code STREQUAL web_code)
  string(APPEND failed "exit code: desktop ${desktop_code}, web ${web_code}\n")
endif()
foreach(part out err)
  if(NOT desktop_${part} STREQUAL web_${part})
    execute_process(COMMAND diff -u "${WORK}-desktop.${part}.txt" "${WORK}-web.${part}.txt" OUTPUT_VARIABLE d)
    string(SUBSTRING "${d}" 0 3000 d)
    string(APPEND failed "std${part} differs:\n${d}\n")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${SCRIPT}: the web runner differs from the desktop\n${failed}(both in ${WORK}-*.txt)")
endif()
message("${SCRIPT}: same exit code (${web_code}) and log as the desktop")
