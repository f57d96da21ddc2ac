# Writes the man page of a program from its --help with help2man (cmake -P, at build time).
#   -DHELP2MAN=path -DPROGRAM=path -DNAME="one line" -DVERSION=x.y.z -DOUTPUT=file.1
#   [-DSECTIONS=file]  further sections in help2man's include format ("[NAME]" then roff)
# A program with subcommands (the "Subcommands:" list of its --help) gets each subcommand's
# --help, verbatim, in a section of its own, so the page holds every option of every command.
# help2man takes the page's date from SOURCE_DATE_EPOCH when it is set, which keeps package
# builds repeatable.

foreach(required HELP2MAN PROGRAM NAME VERSION OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "man_page.cmake: ${required} is not set")
  endif()
endforeach()

# Text as it stands, in roff: backslashes escaped, and lines that roff would read as requests
# (a leading "." or "'") protected.
function(roff_verbatim text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE main_help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()

get_filename_component(program_name ${PROGRAM} NAME)
set(include_text "")
string(REGEX MATCH "\nSubcommands:\n([^\n]+\n)+" subcommand_block "${main_help}")
if(subcommand_block)
  string(APPEND include_text "[COMMANDS IN DETAIL]\n")
  string(REGEX MATCHALL "\n  +[a-z][a-z0-9-]*" subcommand_names "${subcommand_block}")
  foreach(command IN LISTS subcommand_names)
    string(STRIP "${command}" command)
    execute_process(COMMAND ${PROGRAM} ${command} --help OUTPUT_VARIABLE command_help
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${PROGRAM} ${command} --help failed: ${status}")
    endif()
    roff_verbatim("${command_help}" command_help)
    string(APPEND include_text ".SS \"${program_name} ${command}\"\n.nf\n${command_help}.fi\n")
  endforeach()
endif()
if(SECTIONS)
  file(READ ${SECTIONS} sections_text)
  string(APPEND include_text "${sections_text}")
endif()

set(include_file ${OUTPUT}.include)
file(WRITE ${include_file} "${include_text}")
execute_process(
  COMMAND ${HELP2MAN} --no-info --name=${NAME} --version-string=${VERSION}
          --include=${include_file} --output=${OUTPUT} ${PROGRAM}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed for ${PROGRAM}: ${status}")
endif()
# Compressed as Debian keeps man pages; -n leaves name and time out, so equal pages give equal bytes.
execute_process(COMMAND gzip -9nkf ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed for ${OUTPUT}: ${status}")
endif()
