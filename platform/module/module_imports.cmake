# Writes the linker's dynamic list of what a backend's modules import: every name they
# leave undefined. Run as cmake -DNM=… -DMODULES="first.so;second.so" -DOUTPUT=… -P module_imports.cmake
set(names)
foreach(module IN LISTS MODULES)
  execute_process(COMMAND ${NM} -D --undefined-only --format=posix ${module}
                  OUTPUT_VARIABLE listed COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "[^\n]+" lines "${listed}")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE " .*" "" name "${line}")
    string(REGEX REPLACE "@.*" "" name "${name}")  # a versioned library name
    list(APPEND names "${name}")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
list(JOIN names ";\n  " body)
file(WRITE ${OUTPUT}.new "{\n  ${body};\n};\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
