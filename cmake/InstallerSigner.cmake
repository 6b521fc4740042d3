# The expected installer signer is compiled into the program: its OpenPGP
# public key is read from PELKO_INSTALLER_SIGNER_KEY when the build is
# configured, and its bytes (not the path) go into the generated settings
# header, so the installed program depends on no key file at run time.

# pelko_embed_file_bytes(FILE LITERAL_VAR SIZE_VAR): the bytes of FILE as the
# body of a C++ string literal of \x escapes, and their count.
function(pelko_embed_file_bytes file literal_var size_var)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" literal "${hex}")
  set(${literal_var} "${literal}" PARENT_SCOPE)
  set(${size_var} "${size}" PARENT_SCOPE)
endfunction()

set(PELKO_INSTALLER_SIGNER_KEY_BYTES "")
set(PELKO_INSTALLER_SIGNER_KEY_SIZE 0)
if(PELKO_INSTALLER_SIGNER_KEY OR PELKO_INSTALLER_SIGNER_FINGERPRINT)
  if(NOT PELKO_INSTALLER_SIGNER_KEY OR NOT PELKO_INSTALLER_SIGNER_FINGERPRINT)
    message(FATAL_ERROR "Set both PELKO_INSTALLER_SIGNER_KEY and PELKO_INSTALLER_SIGNER_FINGERPRINT, or neither")
  endif()
  string(REPLACE " " "" _pelko_signer_fpr "${PELKO_INSTALLER_SIGNER_FINGERPRINT}")
  string(LENGTH "${_pelko_signer_fpr}" _pelko_signer_fpr_digits)
  if(NOT _pelko_signer_fpr MATCHES "^[0-9A-Fa-f]+$" OR NOT _pelko_signer_fpr_digits MATCHES "^(40|64)$")
    message(FATAL_ERROR "PELKO_INSTALLER_SIGNER_FINGERPRINT is not a whole OpenPGP fingerprint (40 or 64 hexadecimal digits)")
  endif()
  get_filename_component(_pelko_signer_key "${PELKO_INSTALLER_SIGNER_KEY}" ABSOLUTE BASE_DIR "${PROJECT_SOURCE_DIR}")
  if(NOT EXISTS "${_pelko_signer_key}" OR IS_DIRECTORY "${_pelko_signer_key}")
    message(FATAL_ERROR "PELKO_INSTALLER_SIGNER_KEY: no key file at ${_pelko_signer_key}")
  endif()
  pelko_embed_file_bytes("${_pelko_signer_key}" PELKO_INSTALLER_SIGNER_KEY_BYTES PELKO_INSTALLER_SIGNER_KEY_SIZE)
  if(PELKO_INSTALLER_SIGNER_KEY_SIZE EQUAL 0)
    message(FATAL_ERROR "PELKO_INSTALLER_SIGNER_KEY: the key file ${_pelko_signer_key} is empty")
  endif()
  # A changed key file configures the build again.
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_pelko_signer_key}")
endif()
