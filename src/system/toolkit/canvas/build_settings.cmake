# A canvas on the web page, in the browser.
set(ORBITS_TOOLKIT_PLATFORMS browser)
