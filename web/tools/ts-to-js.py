#!/usr/bin/env python3
"""The English of the program's .ts file as a script for the page: madorin-en.js defines
MadorinEnglish, the Japanese source text to its English, for every finished translation.
Usage: ts-to-js.py madorin_en.ts OUT.js"""
import json
import sys
import xml.etree.ElementTree as ET

english = {}
for message in ET.parse(sys.argv[1]).getroot().iter('message'):
    source = message.findtext('source')
    translation = message.find('translation')
    if source and translation is not None and translation.text and not translation.get('type'):
        english[source] = translation.text
with open(sys.argv[2], 'w', encoding='utf-8') as out:
    out.write('// Made by web/tools/ts-to-js.py from app/translations/madorin_en.ts.\n')
    out.write('const MadorinEnglish = ' + json.dumps(english, ensure_ascii=False, indent=0) + ';\n')
