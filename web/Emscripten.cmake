# What the browser build (emcmake) sets up before the core is built: exceptions, the committed
# CP932 table, and the header-only libraries of the system.
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release)
endif()

# Header-only libraries of the system, reached through links in a folder of their own: handing
# em++ the system's include folder would put glibc's headers before Emscripten's.
set(MADORIN_BOOST_HEADERS /usr/include/boost CACHE PATH "Boost's header folder")
set(MADORIN_NLOHMANN_HEADERS /usr/include/nlohmann CACHE PATH "nlohmann-json's header folder")
set(LINKED_HEADERS ${PROJECT_BINARY_DIR}/linked-headers)
foreach(Dir IN ITEMS ${MADORIN_BOOST_HEADERS} ${MADORIN_NLOHMANN_HEADERS})
  if(NOT IS_DIRECTORY ${Dir})
    message(FATAL_ERROR "${Dir} is missing (apt-get install libboost-dev nlohmann-json3-dev)")
  endif()
  get_filename_component(Name ${Dir} NAME)
  file(MAKE_DIRECTORY ${LINKED_HEADERS})
  file(CREATE_LINK ${Dir} ${LINKED_HEADERS}/${Name} SYMBOLIC)
endforeach()

add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${LINKED_HEADERS})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

# Loads end in C++ exceptions: the engine's own exception handling is smaller and faster than
# the JavaScript emulation.
target_compile_options(madorin_flags INTERFACE -fwasm-exceptions)
target_link_options(madorin_flags INTERFACE -fwasm-exceptions)
target_compile_definitions(madorin_flags INTERFACE MADORIN_CP932_TABLE)
# 128-bit stores for the picture's spans (every browser the README names has them): the
# picture of a large drawing writes tens of millions of pixels.
target_compile_options(madorin_flags INTERFACE -msimd128)
target_link_options(madorin_flags INTERFACE -msimd128)
target_include_directories(madorin_flags SYSTEM INTERFACE ${LINKED_HEADERS})
