# Fails when a layer's source file is compiled with the include directory of a folder the layer
# must not know. Linking a target brings its include directory, so a link shows here as well as
# an include path set by hand; and a header outside the directories a file is compiled with
# cannot be included at all.
#   -DCOMPILE_COMMANDS=...  the build's compile_commands.json
#   -DSOURCE_DIR=...        the source tree
#   -DBINARY_DIR=...        the build tree
#   -DLAYERS=a,b,...        the layers built, each of which must have been seen

cmake_minimum_required(VERSION 3.25)

# The folders above each layer. platform/ is a toolkit that knows no maps; map/ and io/ build
# without Qt.
set(above_io map platform render ui tools assets desktop)
set(above_map platform render ui tools assets desktop)
set(above_platform map render ui tools assets desktop)
set(above_render ui tools desktop)

# The top folder of `path` in the build tree or else the source tree; "" outside both.
function(top_folder path result)
    set(folder "")
    foreach(root IN ITEMS ${BINARY_DIR} ${SOURCE_DIR})
        string(FIND "${path}" "${root}/" at)
        if(at EQUAL 0)
            file(RELATIVE_PATH relative ${root} ${path})
            string(REGEX MATCH "^[^/]+" folder "${relative}")
            break()
        endif()
    endforeach()
    set(${result} "${folder}" PARENT_SCOPE)
endfunction()

file(READ ${COMPILE_COMMANDS} commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(checked "")
foreach(index RANGE ${last})
    string(JSON file GET "${commands}" ${index} file)
    string(JSON command GET "${commands}" ${index} command)
    top_folder(${file} layer)
    if(NOT DEFINED above_${layer})
        continue()
    endif()
    list(APPEND checked ${layer})
    string(REGEX MATCHALL "(-I|-isystem )(\"[^\"]*\"|[^ ]+)" flags "${command}")
    foreach(flag IN LISTS flags)
        string(REGEX REPLACE "^(-I|-isystem )\"?([^\"]*)\"?$" "\\2" directory "${flag}")
        top_folder(${directory} folder)
        if(folder IN_LIST above_${layer})
            message(SEND_ERROR "${file} sees ${directory}, of ${folder}/, above ${layer}/")
        endif()
    endforeach()
endforeach()

# A check that saw nothing would pass whatever the build did.
string(REPLACE "," ";" layers "${LAYERS}")
foreach(layer IN LISTS layers)
    if(NOT layer IN_LIST checked)
        message(FATAL_ERROR "no source file of ${layer}/ among ${COMPILE_COMMANDS}")
    endif()
endforeach()
list(LENGTH checked files)
message(STATUS "checked the include directories of ${files} files")
