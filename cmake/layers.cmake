# kest_layer(NAME [USES TARGET...] [EXCLUDE FILE...])
#
# Makes the library kest_NAME of all sources below the current folder. Its headers are included as "NAME/file.h", through
# an include folder that holds nothing else, so including a layer that is not in USES fails the build.
function(kest_layer name)
  cmake_parse_arguments(arg "" "" "USES;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.cpp)
  list(REMOVE_ITEM sources "" ${arg_EXCLUDE})

  set(includes ${PROJECT_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${includes})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${includes}/${name} SYMBOLIC)

  add_library(kest_${name} STATIC ${sources})
  target_include_directories(kest_${name} PUBLIC ${includes})
  target_link_libraries(kest_${name} PUBLIC ${arg_USES})
endfunction()
