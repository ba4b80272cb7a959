#!/usr/bin/env python3
"""stamp_site.py -- gives the page's files a query that changes with their content.

index.js carries index.data's size and offsets, and index.wasm is index.js's own: a browser that
kept one of them from an earlier build must never meet another's. The token is the start of the
SHA-256 of every file of the site but index.html, in the order of their names; index.html asks
for index.js with it, its locateFile for the game's other two, and it names the manifest and the
offline worker (web/sw.js) with it, which keeps the files of that build alone (ORBITSHARD_BUILD
in web/shell.html). The linker's script tag becomes a call of the page's
loadGameScript: a tag in the page itself would be fetched ahead of the page's own script, and so
outside the folder of a page served without its trailing slash.
Usage: stamp_site.py SITE_DIR"""
import hashlib
import os
import re
import sys

PAGE = 'index.html'
TOKEN_LENGTH = 16


def main():
    site = sys.argv[1]
    digest = hashlib.sha256()
    for name in sorted(os.listdir(site)):
        if name != PAGE:
            with open(os.path.join(site, name), 'rb') as f:
                digest.update(f.read())
    token = digest.hexdigest()[:TOKEN_LENGTH]
    path = os.path.join(site, PAGE)
    with open(path, encoding='utf-8') as f:
        page = f.read()
    page, scripts = re.subn(r'<script async type="text/javascript" src="index\.js"></script>',
                            '<script>loadGameScript();</script>', page)
    page, builds = re.subn(r"var ORBITSHARD_BUILD = '[^']*';",
                           "var ORBITSHARD_BUILD = '%s';" % token, page)
    if scripts != 1 or builds != 1:
        sys.exit('stamp_site.py: %s lacks the one script tag of the linker or ORBITSHARD_BUILD' % path)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(page)


if __name__ == '__main__':
    main()
