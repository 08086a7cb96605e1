# Writes the page's static files into SITE, every file but index.html and sw.js named after its
# content (kruhy.<hash>.js and the like), so that a browser or a cache never holds an old file under a
# new build's name and any host may keep such a file for as long as it likes. index.html names this
# build's files, the loader names this build's module, and sw.js names the build and lists its files.
#
# The window's part of the page comes from the renderer of the stored layout (formmarkup.h): the
# page's title, the form's markup, and the rules of its places, which join the page's style sheet.
#
#   cmake -DPROGRAM=folder-of-kruhy.js-and-kruhy.wasm -DSOURCE=shell/web -DICONS=folder-of-the-icons
#         -DICON_SIZES=16,32,... -DSUPPORT=the-check-of-what-the-program-needs.js
#         -DFORM=folder-of-the-rendered-form -DSITE=output-folder -P site.cmake

foreach(setting PROGRAM SOURCE ICONS ICON_SIZES SUPPORT FORM SITE)
    if(NOT DEFINED ${setting})
        message(FATAL_ERROR "site.cmake needs -D${setting}=...")
    endif()
endforeach()

string(REPLACE "," ";" icon_sizes "${ICON_SIZES}")
# What the loader holds in place of its module's name until the name is known.
set(module_placeholder "__KRUHY_MODULE_FILE__")

# The files of an earlier build go: the site holds one build (kruhy.js and the like are the names of
# the builds before the names were made of the content).
file(GLOB earlier LIST_DIRECTORIES false ${SITE}/kruhy.js ${SITE}/kruhy.wasm ${SITE}/kruhy.css
     ${SITE}/kruhy.webmanifest ${SITE}/kruhy.*.js ${SITE}/kruhy.*.wasm ${SITE}/kruhy.*.css
     ${SITE}/kruhy.*.webmanifest ${SITE}/icons/*)
if(earlier)
    file(REMOVE ${earlier})
endif()
file(MAKE_DIRECTORY ${SITE}/icons)

set(site_files)

# Writes CONTENT under the name STEM.<hash>.EXTENSION in SITE and sets VARIABLE to that name.
function(write_named variable stem extension content)
    string(SHA256 hash "${content}")
    string(SUBSTRING ${hash} 0 16 hash)
    set(name ${stem}.${hash}.${extension})
    file(WRITE ${SITE}/${name} "${content}")
    set(${variable} ${name} PARENT_SCOPE)
    set(site_files ${site_files} ${name} PARENT_SCOPE)
endfunction()

# The same for a file that is copied as it is, bytes and all.
function(copy_named variable stem extension source)
    file(SHA256 ${source} hash)
    string(SUBSTRING ${hash} 0 16 hash)
    set(name ${stem}.${hash}.${extension})
    file(COPY_FILE ${source} ${SITE}/${name})
    set(${variable} ${name} PARENT_SCOPE)
    set(site_files ${site_files} ${name} PARENT_SCOPE)
endfunction()

# The manifest lists the sizes from 48 pixels up, for an installed page's icon.
set(manifest_icons)
foreach(size IN LISTS icon_sizes)
    copy_named(KRUHY_ICON_${size} icons/${size} png ${ICONS}/${size}.png)
    if(size GREATER_EQUAL 48)
        list(APPEND manifest_icons "{\"src\": \"${KRUHY_ICON_${size}}\", \"sizes\": \"${size}x${size}\", \"type\": \"image/png\"}")
    endif()
endforeach()
list(JOIN manifest_icons ",\n        " KRUHY_MANIFEST_ICONS)

configure_file(${SOURCE}/kruhy.webmanifest.in ${SITE}/manifest.tmp @ONLY)
file(READ ${SITE}/manifest.tmp manifest)
file(REMOVE ${SITE}/manifest.tmp)
write_named(KRUHY_MANIFEST kruhy webmanifest "${manifest}")

file(READ ${FORM}/title.txt KRUHY_TITLE)
file(READ ${FORM}/markup.html KRUHY_FORM)
file(READ ${SOURCE}/kruhy.css style)
file(READ ${FORM}/style.css form_style)
write_named(KRUHY_STYLE kruhy css "${style}${form_style}")
copy_named(KRUHY_EARLY_INPUT kruhy.input js ${SOURCE}/earlyinput.js)
copy_named(KRUHY_SUPPORT kruhy.support js ${SUPPORT})
copy_named(KRUHY_MODULE kruhy wasm ${PROGRAM}/kruhy.wasm)

# The loader asks for its own build's module, by the name given here, never by a guess.
file(READ ${PROGRAM}/kruhy.js loader)
string(FIND "${loader}" "${module_placeholder}" first)
string(FIND "${loader}" "${module_placeholder}" last REVERSE)
if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "${PROGRAM}/kruhy.js must hold ${module_placeholder} exactly once")
endif()
string(REPLACE "${module_placeholder}" "${KRUHY_MODULE}" loader "${loader}")
write_named(KRUHY_LOADER kruhy js "${loader}")

configure_file(${SOURCE}/index.html.in ${SITE}/index.html @ONLY)

# The build's name covers the page and every file it names: a change of any of them is a new build.
file(READ ${SITE}/index.html page)
list(SORT site_files)
string(SHA256 KRUHY_BUILD "${page}${site_files}")
string(SUBSTRING ${KRUHY_BUILD} 0 16 KRUHY_BUILD)
list(TRANSFORM site_files PREPEND "\"")
list(TRANSFORM site_files APPEND "\"")
list(JOIN site_files ", " KRUHY_FILES)
configure_file(${SOURCE}/sw.js.in ${SITE}/sw.js @ONLY)
