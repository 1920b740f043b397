# Writes the service worker with the list of the site's files and a cache name taken from their
# contents, so that any change to the site reaches installed copies.
# cmake -DSITE=site -DFILES=a,b,... -DVERSION=x.y.z -DTEMPLATE=service-worker.js -P MakeWorker.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(Sums "")
set(Quoted "'./'")
foreach(File IN LISTS FILES)
  if(NOT EXISTS ${SITE}/${File})
    message(FATAL_ERROR "${SITE}/${File} is missing: the worker would fail to install")
  endif()
  file(SHA256 ${SITE}/${File} Sum)
  string(APPEND Sums "${File} ${Sum}\n")
  string(APPEND Quoted ", '${File}'")
endforeach()
string(SHA256 Sum "${Sums}")
string(SUBSTRING ${Sum} 0 16 Sum)
set(CACHE_VERSION "${VERSION}-${Sum}")
set(SITE_FILES "${Quoted}")
configure_file(${TEMPLATE} ${SITE}/service-worker.js @ONLY)
