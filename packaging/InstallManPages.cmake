# Part of `cmake --install`: writes the manual pages with the sample folder of the prefix that is
# actually installed to (the package installs to /usr from a build set up for /usr/local), and
# compresses them as Debian keeps them. Set before it runs: VELMO_MAN_SOURCE, VELMO_MAN_WORK,
# VELMO_VERSION, VELMO_DATADIR, VELMO_MANDIR.
foreach(dir VELMO_DATADIR VELMO_MANDIR)
    if(NOT IS_ABSOLUTE "${${dir}}")
        set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
    endif()
endforeach()
set(PROJECT_VERSION "${VELMO_VERSION}")
set(VELMO_EXAMPLES_DIR "${VELMO_DATADIR}/velmo/examples")

# The programs in section 1, the quiz file formats in section 5.
foreach(page velmo.1 velmo-check.1 velmo-edit.1 velmo.5)
    configure_file("${VELMO_MAN_SOURCE}/${page}.in" "${VELMO_MAN_WORK}/${page}" @ONLY)
    execute_process(COMMAND gzip -9 -n -f "${VELMO_MAN_WORK}/${page}"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "could not compress the manual page ${page}")
    endif()
    string(REGEX REPLACE ".*\\." "" section "${page}")
    file(INSTALL "${VELMO_MAN_WORK}/${page}.gz" DESTINATION "${VELMO_MANDIR}/man${section}")
endforeach()
