# explaining_sources(OUT_VAR): generates switch_checker's explaining parser
# and scanner (switch_checker/explain.h) into explain/ below the current
# binary folder, both with the explain_ prefix, and sets OUT_VAR to their
# sources and explain.cpp. The parser gets locations, bison's trace, and
# look-ahead correction, which makes its lists of expected tokens exact;
# the scanner is interactive and tracks where each match stands. The
# program builds them, and so does the fuzz build.
function(explaining_sources out_var)
  set(source_dir ${PROJECT_SOURCE_DIR}/switch_checker)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/explain)
  file(MAKE_DIRECTORY ${dir})
  BISON_TARGET(explaining_parser ${source_dir}/sc_file.y ${dir}/sc_file.tab.cpp
               COMPILE_FLAGS "${BISON_WARNING_FLAGS} --locations -Dapi.prefix={explain_} -Dapi.value.type={token_text} -Dparse.error=custom -Dparse.lac=full -Dparse.trace"
               DEFINES_FILE ${dir}/sc_file.tab.hpp)
  # In explain/ beside its parser's header, the scanner includes that one.
  FLEX_TARGET(explaining_scanner ${source_dir}/switch_checker.l ${dir}/lex.yy.cpp
              COMPILE_FLAGS "-I -Pexplain_")
  ADD_FLEX_BISON_DEPENDENCY(explaining_scanner explaining_parser)
  set_source_files_properties(${BISON_explaining_parser_OUTPUT_SOURCE}
                              ${FLEX_explaining_scanner_OUTPUTS}
                              PROPERTIES COMPILE_DEFINITIONS EXPLAINING_BUILD)
  set(${out_var} ${BISON_explaining_parser_OUTPUT_SOURCE} ${FLEX_explaining_scanner_OUTPUTS}
      ${source_dir}/explain.cpp ${source_dir}/repair.cpp PARENT_SCOPE)
endfunction()
