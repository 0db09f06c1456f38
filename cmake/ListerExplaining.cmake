# lister_explaining_scanner(OUT_VAR NAME RULE_FILE): generates a token
# lister's explaining scanner (common/token_explain.h) from RULE_FILE into
# NAME.yy.cpp below the current binary folder, with the explain_ prefix and
# EXPLAINING_BUILD defined, and sets OUT_VAR to its source. The program
# links it beside its own scanner and runs it only when asked.
function(lister_explaining_scanner out_var name rule_file)
  FLEX_TARGET(${name} ${rule_file} ${CMAKE_CURRENT_BINARY_DIR}/${name}.yy.cpp
              COMPILE_FLAGS "-Pexplain_")
  set_source_files_properties(${FLEX_${name}_OUTPUTS}
                              PROPERTIES COMPILE_DEFINITIONS EXPLAINING_BUILD)
  set(${out_var} ${FLEX_${name}_OUTPUTS} PARENT_SCOPE)
endfunction()
