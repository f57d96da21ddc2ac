# cmake -DLOCALEDEF=... -DOUTPUT=... -P compile_locale.cmake
# Compiles de_DE.UTF-8 into OUTPUT. localedef exits non-zero on mere warnings, so its status is
# not looked at: the locale tests find out themselves whether the locale loads.
execute_process(COMMAND ${LOCALEDEF} -i de_DE -f UTF-8 ${OUTPUT}
                RESULT_VARIABLE ignored OUTPUT_QUIET ERROR_QUIET)
