# Writes the README for the installed package: the same text with its links
# to the source tree (pictures, the developers' guides) turned into their
# words, so that no link of the installed copy points at a file that is not
# there. Links to web addresses stay.
# cmake -DIN=README.md -DOUT=package/README.md -P PlainReadme.cmake
file(READ "${IN}" text)
# A picture on a line of its own goes; a picture in a table cell becomes its words.
string(REGEX REPLACE "\n!\\[[^]\n]*\\]\\([^)\n]*\\)\n" "\n" text "${text}")
string(REGEX REPLACE "!\\[([^]\n]*)\\]\\([^)\n]*\\)" "\\1" text "${text}")
# A link to a file of the source tree becomes its words; a web address stays.
string(REGEX REPLACE "\\[([^]\n]*)\\]\\(([^h)\n][^)\n]*)\\)" "\\1" text "${text}")
file(WRITE "${OUT}" "${text}")
