# pelterra_add_gresource(TARGET C_NAME XML): compiles the files that the GResource description XML
# lists (paths relative to the XML's folder; XML relative to the current source folder) into
# TARGET, which reads them with C_NAME_get_resource(). The build follows changes to every file
# listed.
function(pelterra_add_gresource target c_name xml)
  get_filename_component(xml ${xml} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(source_dir ${xml} DIRECTORY)
  execute_process(
    COMMAND ${GLIB_COMPILE_RESOURCES} --generate-dependencies --sourcedir=${source_dir} ${xml}
    OUTPUT_VARIABLE files OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REPLACE "\n" ";" files "${files}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${xml})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${c_name}_resources.cpp)
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${GLIB_COMPILE_RESOURCES} --generate-source --c-name ${c_name}
            --sourcedir=${source_dir} --target=${source} ${xml}
    DEPENDS ${xml} ${files}
    WORKING_DIRECTORY ${source_dir})
  target_sources(${target} PRIVATE ${source})
endfunction()
