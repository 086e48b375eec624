# Run by cpack after it has installed the package's tree into its staging
# folder (CPACK_PRE_BUILD_SCRIPTS): adds what a Debian package keeps outside
# its installation folder, the copyright file and the compressed changelog,
# in /usr/share/doc/skedra. gzip -n keeps no name or time, so that the same
# tree gives the same package.
set(doc ${CPACK_TEMPORARY_DIRECTORY}/usr/share/doc/${CPACK_PACKAGE_NAME})
file(MAKE_DIRECTORY ${doc})
file(COPY_FILE ${CPACK_SKEDRA_PACKAGING_DIR}/debian/copyright ${doc}/copyright)
execute_process(COMMAND gzip -9 -n -c ${CPACK_SKEDRA_PACKAGING_DIR}/debian/changelog
                OUTPUT_FILE ${doc}/changelog.gz RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot compress the changelog: ${status}")
endif()
file(CHMOD ${doc}/copyright ${doc}/changelog.gz PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
