# Lets TARGET, and whatever links it, include the headers below the current folder as "NAME/file.h". They are reached
# through an include folder that holds nothing else, so including a layer that is not linked fails the build.
function(kest_headers target name)
  set(includes ${PROJECT_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${includes})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${includes}/${name} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${includes})
endfunction()

# kest_layer(NAME [USES TARGET...] [EXCLUDE FILE...])
#
# Makes the library kest_NAME of all sources below the current folder.
function(kest_layer name)
  cmake_parse_arguments(arg "" "" "USES;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.cpp)
  list(REMOVE_ITEM sources "" ${arg_EXCLUDE})

  add_library(kest_${name} STATIC ${sources})
  kest_headers(kest_${name} ${name})
  target_link_libraries(kest_${name} PUBLIC ${arg_USES})
endfunction()
