# The program's own files, as the build lays them into the program folder:
# every executable and module whose output goes there, and every file that a
# folder registers with rarav_program_folder_file (the shipped files). The
# names are written at generate time into a list that the code compiles in,
# so that a file added later is protected without anyone naming it again.

# rarav_program_folder_file(name...): files a custom rule lays into the
# program folder; for a file in a sub-folder, the sub-folder is what counts.
function(rarav_program_folder_file)
  foreach(f ${ARGN})
    string(REGEX REPLACE "/.*" "" top "${f}")
    set_property(GLOBAL APPEND PROPERTY RARAV_PROGRAM_FOLDER_FILES "${top}")
  endforeach()
endfunction()

function(_rarav_targets_under dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _rarav_targets_under(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# rarav_program_file_list(output): called once every folder has been added.
function(rarav_program_file_list output)
  _rarav_targets_under(${PROJECT_SOURCE_DIR} targets)
  set(names)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      get_target_property(dir ${t} RUNTIME_OUTPUT_DIRECTORY)
    elseif(type STREQUAL "MODULE_LIBRARY" OR type STREQUAL "SHARED_LIBRARY")
      get_target_property(dir ${t} LIBRARY_OUTPUT_DIRECTORY)
    else()
      continue()
    endif()
    if(dir STREQUAL "${RARAV_BIN_DIR}")
      list(APPEND names "$<TARGET_FILE_NAME:${t}>")
    endif()
  endforeach()
  get_property(files GLOBAL PROPERTY RARAV_PROGRAM_FOLDER_FILES)
  list(APPEND names ${files})
  list(REMOVE_DUPLICATES names)
  set(content "// Generated from the build's rules: every file it lays into the program folder.\n")
  foreach(n ${names})
    # A name is a C++ text: a quote in a shipped file's name ends no text.
    string(REPLACE "\\" "\\\\" n "${n}")
    string(REPLACE "\"" "\\\"" n "${n}")
    string(APPEND content "u\"${n}\",\n")
  endforeach()
  file(GENERATE OUTPUT ${output} CONTENT "${content}")
endfunction()
