option(KEST_OPTIMIZE_GENERATED "Optimise the generated code; without it, diagrams rebuild several times faster" ON)
set(KEST_GENERATOR "" CACHE FILEPATH "When cross-compiling: the kest_generate of a build for this machine")

# kest_generator(PROGRAM DIAGRAMS FILE... [PATTERNS FILE...] [HEADERS NAME])
#
# Links diagrams into a generator. The diagram some_topic.cpp defines `void someTopic(Diagram&)`; PATTERNS are sources
# that diagrams share. HEADERS lets them include the headers of the current folder as "NAME/...".
function(kest_generator program)
  cmake_parse_arguments(arg "" "HEADERS" "DIAGRAMS;PATTERNS" ${ARGN})

  foreach(file ${arg_DIAGRAMS})
    cmake_path(GET file STEM function)
    while(function MATCHES "_(.)")
      string(TOUPPER ${CMAKE_MATCH_1} capital)
      string(REPLACE "_${CMAKE_MATCH_1}" ${capital} function ${function})
    endwhile()
    string(APPEND declarations "void ${function}(Diagram& diagram);\n")
    string(APPEND calls "  diagram.draw(\"kest::application::${function}\", ${function});\n")
  endforeach()
  file(CONFIGURE OUTPUT draw_all.cpp CONTENT "#include \"generator/diagram.h\"\n\nnamespace kest::application {\n\n\
${declarations}\nvoid drawAll(Diagram& diagram) {\n${calls}}\n\n}\n")

  add_executable(${program} ${arg_DIAGRAMS} ${arg_PATTERNS} ${CMAKE_CURRENT_BINARY_DIR}/draw_all.cpp)
  target_link_libraries(${program} PRIVATE kest_generator_main kest_generator)
  target_compile_options(${program} PRIVATE -O0 -g0 -fno-exceptions -fno-sanitize=all)
  # In every build, so that a helper's `CalledFrom{call};`, which ends at once and marks nothing, is refused (by GCC as
  # an unused result, by clang as an unused value).
  target_compile_options(${program} PRIVATE -Werror=unused-result -Werror=unused-value)

  # A statement names its file as it lies in the source tree. The compiler is handed a file by its full path or, from a
  # compiler cache, by its path from the top of the build folder, and a header of the diagrams through the link that
  # HEADERS makes. Where several prefixes match, the last one counts.
  cmake_path(RELATIVE_PATH PROJECT_SOURCE_DIR BASE_DIRECTORY ${CMAKE_BINARY_DIR} OUTPUT_VARIABLE source)
  set(prefixes ${PROJECT_SOURCE_DIR}/= ${source}/=)
  if(arg_HEADERS)
    kest_headers(${program} ${arg_HEADERS})
    set(link ${PROJECT_BINARY_DIR}/include/${arg_HEADERS}/${arg_HEADERS})
    cmake_path(RELATIVE_PATH link BASE_DIRECTORY ${CMAKE_BINARY_DIR} OUTPUT_VARIABLE linkFromBuild)
    cmake_path(RELATIVE_PATH CMAKE_CURRENT_SOURCE_DIR BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE here)
    list(APPEND prefixes ${link}/=${here}/ ${linkFromBuild}/=${here}/)
  endif()
  list(TRANSFORM prefixes PREPEND -fmacro-prefix-map=)
  target_compile_options(${program} PRIVATE ${prefixes})
endfunction()

# kest_generate(NAME GENERATOR [USES TARGET...])
#
# Runs a generator, and compiles what it writes into the libraries NAME_handles ("generated/handles.h") and
# NAME_generated ("generated/application.h"). USES holds the functions of native blocks.
function(kest_generate name generator)
  cmake_parse_arguments(arg "" "" "USES" ${ARGN})

  set(includes ${PROJECT_BINARY_DIR}/include/${name})
  set(out ${includes}/generated)
  file(MAKE_DIRECTORY ${out})
  set(code ${out}/program.cpp ${out}/tables.cpp)
  foreach(group R10 R20 R40 R80 R160)
    list(APPEND code ${out}/tasks_${group}_0.cpp ${out}/tasks_${group}_1.cpp ${out}/tasks_${group}_2.cpp)
  endforeach()
  add_custom_command(
    OUTPUT ${out}/stamp
    BYPRODUCTS ${code} ${out}/application.h ${out}/handles.h ${out}/handles.cpp
    COMMAND ${generator} ${out}
    COMMAND ${CMAKE_COMMAND} -E touch ${out}/stamp
    DEPENDS ${generator}
    COMMENT "Generating ${name} from its diagrams")

  add_library(${name}_handles STATIC ${out}/handles.cpp ${out}/stamp)
  target_include_directories(${name}_handles PUBLIC ${includes})
  target_link_libraries(${name}_handles PUBLIC kest_values)

  add_library(${name}_generated STATIC ${code})
  target_link_libraries(${name}_generated PUBLIC ${name}_handles kest_blocks ${arg_USES})
  # A diagram may well compare a value with itself, or switch between equal inputs.
  target_compile_options(${name}_generated PRIVATE -g0 -Wno-tautological-compare
                                                   $<$<NOT:$<BOOL:${KEST_OPTIMIZE_GENERATED}>>:-O0>)
endfunction()
