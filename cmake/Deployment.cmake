# Everything that whoever hands out Ostrel decides. Each setting becomes a constant in base/deployment.h.

function(deployment_setting constant option default description)
    set(${option} "${default}" CACHE STRING "${description}")
    string(APPEND deployment_constants
        "/// ${description}\ninline const QString ${constant} = QStringLiteral(R\"(${${option}})\");\n")
    set(deployment_constants "${deployment_constants}" PARENT_SCOPE)
endfunction()

set(OSTREL_BUILD_NUMBER 1 CACHE STRING "The number after the + of the version")

deployment_setting(operatorHomeserver OSTREL_OPERATOR_HOMESERVER "" "Host of the operator's own homeserver.")
deployment_setting(fallbackHomeserver OSTREL_FALLBACK_HOMESERVER "matrix.org" "Host used when no address is typed.")
deployment_setting(updateSiteUrl OSTREL_UPDATE_SITE_URL "" "Site with the update manifest and the download page.")
deployment_setting(termsPageUrl OSTREL_TERMS_PAGE_URL "" "The operator's terms of use.")
deployment_setting(privacyPageUrl OSTREL_PRIVACY_PAGE_URL "" "The operator's privacy policy.")
deployment_setting(specificationSiteUrl OSTREL_SPECIFICATION_SITE_URL "https://spec.matrix.org" "Where Matrix is described.")
deployment_setting(mapSiteUrl OSTREL_MAP_SITE_URL "https://www.openstreetmap.org" "Web map for shared locations.")
deployment_setting(tenorMediaDomain OSTREL_TENOR_MEDIA_DOMAIN "tenor.com" "Domain of Tenor's media hosts.")
deployment_setting(giphyMediaDomain OSTREL_GIPHY_MEDIA_DOMAIN "giphy.com" "Domain of GIPHY's media hosts.")
deployment_setting(klipyDomain OSTREL_KLIPY_DOMAIN "klipy.com" "Domain of KLIPY's hosts.")
deployment_setting(klipyMediaHost OSTREL_KLIPY_MEDIA_HOST "static.klipy.com" "KLIPY's static media host.")
deployment_setting(tenorApiUrl OSTREL_TENOR_API_URL "" "Address of the Tenor search API.")
deployment_setting(tenorApiKey OSTREL_TENOR_API_KEY "" "Built-in key for Tenor.")
deployment_setting(giphyApiUrl OSTREL_GIPHY_API_URL "" "Address of the GIPHY search API.")
deployment_setting(giphyApiKey OSTREL_GIPHY_API_KEY "" "Built-in key for GIPHY.")
deployment_setting(klipyApiUrl OSTREL_KLIPY_API_URL "" "Address of the KLIPY search API.")
