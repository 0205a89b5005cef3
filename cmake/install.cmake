# Installing on Linux (GNUInstallDirs): the program, the launcher and every tool into bin/, the
# program's data into share/stage/, and what a desktop expects of a program: man pages made from
# each tool's --help (help2man), bash completions made from the same help, desktop entries, the
# icon drawn at each size, AppStream metainfo and the docs. Included once every tool is defined.
include(GNUInstallDirs)

# The desktop's name for the program: its AppStream id and the name of its desktop entries.
set(STAGE_APP_ID org.example.stage CACHE STRING "Reverse-DNS id of the desktop entries and metainfo")

file(MAKE_DIRECTORY ${linux_dir}/man ${linux_dir}/completions ${linux_dir}/icons)

# The tools with --help, each with its man page's one-line description. stage-view and
# stage-frames are built with the test packages; without them they are not installed either.
set(tool_descriptions
    "stage-check=find every mistake in a run folder of stage before running it"
    "stage-record=run stage headless on a virtual clock and record it"
    "stage-view=run stage beside its registers, reloading on every save"
    "stage-frames=frames for stage from image editors, sheets and contact sheets"
    "stage-assetgen=draw stage's frames and test image and write its scripts"
    "stage-lsp=language server for stage's script files, over stdin and stdout")
set(STAGE_INSTALLED_TOOLS "")
foreach(entry ${tool_descriptions})
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 tool)
  list(GET pair 1 description)
  if(TARGET ${tool})
    list(APPEND STAGE_INSTALLED_TOOLS ${tool})
    set(description_${tool} "${description}")
  endif()
endforeach()

install(TARGETS stage ${STAGE_INSTALLED_TOOLS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${linux_dir}/stage-launch DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/stage)

# The release date as seconds since 1970 (at noon UTC) and in the changelog's form.
string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" date_ok "${STAGE_RELEASE_DATE}")
if(NOT date_ok)
  message(FATAL_ERROR "STAGE_RELEASE_DATE must be YYYY-MM-DD, got \"${STAGE_RELEASE_DATE}\"")
endif()
math(EXPR y "${CMAKE_MATCH_1}")
math(EXPR m "1${CMAKE_MATCH_2} - 100")
math(EXPR d "1${CMAKE_MATCH_3} - 100")
# Days from 1970-01-01 of a date of the Gregorian calendar, counting years from March.
if(m LESS_EQUAL 2)
  math(EXPR y "${y} - 1")
  math(EXPR m "${m} + 9")
else()
  math(EXPR m "${m} - 3")
endif()
math(EXPR days "${y} * 365 + ${y} / 4 - ${y} / 100 + ${y} / 400 + (153 * ${m} + 2) / 5 + ${d} - 1 - 719468")
math(EXPR STAGE_RELEASE_EPOCH "${days} * 86400 + 43200")
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${STAGE_RELEASE_EPOCH})
string(TIMESTAMP STAGE_RELEASE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
if(saved_epoch STREQUAL "")
  unset(ENV{SOURCE_DATE_EPOCH})
endif()
set(STAGE_MAINTAINER "${STAGE_AUTHORS} <stage@example.org>" CACHE STRING
    "The package's maintainer, as Debian writes it")

# Every file below is made reproducibly: gzip without names or times, help2man's date from
# SOURCE_DATE_EPOCH, which defaults to this version's release date.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(STAGE_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  set(STAGE_SOURCE_DATE_EPOCH ${STAGE_RELEASE_EPOCH})
endif()
set(gzip gzip -9n)
find_program(HELP2MAN help2man)
if(NOT HELP2MAN AND STAGE_REQUIRE_TESTS)
  message(FATAL_ERROR "help2man not found: the tools' man pages are made with it")
endif()

set(installed_outputs "")
set(man_pages "")
# The program and the launcher: their pages are written by hand (the program takes no options).
foreach(page stage.1 stage-launch.1)
  add_custom_command(OUTPUT ${linux_dir}/man/${page}.gz
                     COMMAND ${gzip} -c ${CMAKE_SOURCE_DIR}/linux/${page} > ${linux_dir}/man/${page}.gz
                     DEPENDS ${CMAKE_SOURCE_DIR}/linux/${page} VERBATIM)
  list(APPEND man_pages ${linux_dir}/man/${page}.gz)
endforeach()

set(completion_script ${CMAKE_SOURCE_DIR}/tools/sh/bash_completion.sh)
foreach(tool ${STAGE_INSTALLED_TOOLS} stage-launch)
  if(tool STREQUAL stage-launch)
    set(run sh ${linux_dir}/stage-launch)
    set(depends ${linux_dir}/stage-launch)
  else()
    set(run $<TARGET_FILE:${tool}>)
    set(depends ${tool})
    if(NOT HELP2MAN)
      message(STATUS "help2man not found: no man page for ${tool}")
    else()
      add_custom_command(
        OUTPUT ${linux_dir}/man/${tool}.1.gz
        COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${STAGE_SOURCE_DATE_EPOCH}
                ${HELP2MAN} --no-info --no-discard-stderr --name=${description_${tool}}
                --output=${linux_dir}/man/${tool}.1 ${run}
        COMMAND ${gzip} -f ${linux_dir}/man/${tool}.1
        DEPENDS ${depends} VERBATIM)
      list(APPEND man_pages ${linux_dir}/man/${tool}.1.gz)
    endif()
  endif()
  add_custom_command(
    OUTPUT ${linux_dir}/completions/${tool}
    COMMAND ${run} --help > ${linux_dir}/completions/${tool}.help
    COMMAND sh ${completion_script} ${tool} ${linux_dir}/completions/${tool}.help
            > ${linux_dir}/completions/${tool}
    DEPENDS ${depends} ${completion_script} VERBATIM)
  list(APPEND installed_outputs ${linux_dir}/completions/${tool})
  install(FILES ${linux_dir}/completions/${tool}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
endforeach()
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
list(APPEND installed_outputs ${man_pages})

# The icon, drawn by the asset generator at each size of the icon theme.
foreach(size 16 32 48 128 256)
  set(icon ${linux_dir}/icons/${size}x${size}/stage.png)
  add_custom_command(OUTPUT ${icon}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${linux_dir}/icons/${size}x${size}
                     COMMAND stage-assetgen --icon-png ${size} ${icon}
                     DEPENDS stage-assetgen VERBATIM)
  list(APPEND installed_outputs ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The desktop entries (the program and stage-view, both through the launcher) and the metainfo.
configure_file(${CMAKE_SOURCE_DIR}/linux/stage.desktop ${linux_dir}/${STAGE_APP_ID}.desktop COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/linux/stage-view.desktop ${linux_dir}/${STAGE_APP_ID}.view.desktop COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/linux/stage.metainfo.xml.in ${linux_dir}/${STAGE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${linux_dir}/${STAGE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
if(TARGET stage-view)
  install(FILES ${linux_dir}/${STAGE_APP_ID}.view.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()
install(FILES ${linux_dir}/${STAGE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The editor files, where each editor looks: Vim's and Neovim's system runtime folders (Debian's
# vim reads share/vim/vimfiles, neovim share/nvim/site), Emacs's site-lisp, and the TextMate
# grammar for editors that are pointed at it. Installed with the server they start.
if(TARGET stage-lsp)
  foreach(vim_dir ${CMAKE_INSTALL_DATADIR}/vim/vimfiles ${CMAKE_INSTALL_DATADIR}/nvim/site)
    install(DIRECTORY ${CMAKE_SOURCE_DIR}/editors/vim/ DESTINATION ${vim_dir})
  endforeach()
  install(FILES ${CMAKE_SOURCE_DIR}/editors/emacs/stage-script-mode.el
          DESTINATION ${CMAKE_INSTALL_DATADIR}/emacs/site-lisp)
  install(FILES ${CMAKE_SOURCE_DIR}/editors/textmate/stage.tmLanguage.json
          DESTINATION ${CMAKE_INSTALL_DATADIR}/stage-editors/textmate)
  # The code lens's default timeline: the demo's, where stage-lsp looks for it.
  install(FILES ${CMAKE_SOURCE_DIR}/tools/demo/demo_keys.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/stage-editors)
endif()

# The docs: the README and its pages, as linked, the copyright file (every licence of the code
# in the binaries) and the changelog.
configure_file(${CMAKE_SOURCE_DIR}/linux/changelog.in ${linux_dir}/changelog @ONLY)
add_custom_command(OUTPUT ${linux_dir}/changelog.gz
                   COMMAND ${gzip} -c ${linux_dir}/changelog > ${linux_dir}/changelog.gz
                   DEPENDS ${linux_dir}/changelog VERBATIM)
list(APPEND installed_outputs ${linux_dir}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/linux/copyright ${linux_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

add_custom_target(stage_install_files ALL DEPENDS ${installed_outputs})
