#!/usr/bin/env bash
# Writes the manual page lumaroc.6 on standard output: its options and settings are the ones
# `lumaroc --help` lists, so the page never drifts from the game.
# Usage: make-manpage.sh LUMAROC VERSION
set -euo pipefail
game=$1
version=$2
# Text for roff: backslashes doubled, dashes as minus signs, a leading dot or quote escaped.
roff() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }

cat <<HEAD
.TH LUMAROC 6 "2027-01-03" "Lumaroc $version" "Games"
.SH NAME
lumaroc \\- a small rhythm game
.SH SYNOPSIS
.B lumaroc
.RI [ OPTION ]...
.SH DESCRIPTION
Notes leave the centre of the field and fly to four targets; hit the key of a note's direction
as it reaches its target and you are judged Great, Good or Miss.
Some rows hold two notes: they fly together, diagonally, to the corner between their two
targets, and either of their two keys hits the pair as one note.
Five songs, two levels each: on level 1 the four arrow keys play every note; on level 2 some
notes belong to a second key set, W, S, A and D.
The result screen shows the points and a grade from 0 to 9; the best score of every song and
level is kept from run to run.
.SH KEYS
.TP
.B Enter
starts from the title, opens the level box and starts the song in the song select, and leaves
the result screen.
.TP
.B Up, Down
turn the song wheel and pick the level in the song select.
.TP
.B Left, Right
go back in the song select.
.TP
.B the arrow keys
play the notes; on level 2 also
.BR W ", " S ", " A " and " D .
.TP
.B Escape
in a play stops the song and goes back to the song select, recording nothing; on the title or
the song select it ends the game.
.TP
.B Alt+Enter
switches between the window and the whole screen.
.PP
Every key can be changed with the key settings below.
.SH OPTIONS
HEAD
# The option lines: "  --name VALUE   what it does".
sed -n '/^  --/p' <("$game" --help) | while IFS= read -r line; do
  option=$(printf '%s' "$line" | sed -E 's/^  (--[^ ]+( [^ ]+)?) {2,}.*$/\1/; s/^  (--[^ ]+)( [^ ]+)? .*$/\1\2/')
  text=${line#"  $option"}
  text=$(printf '%s' "$text" | sed -E 's/^ +//')
  name=${option%% *}
  value=${option#"$name"}
  echo ".TP"
  if [ -n "$value" ]; then
    printf '.BI "%s" "%s"\n' "$(printf '%s' "$name" | roff)" "$(printf '%s' "$value" | roff)"
  else
    printf '.B %s\n' "$(printf '%s' "$name" | roff)"
  fi
  printf '%s\n' "$text" | roff
done
cat <<'TAIL'
.PP
KEY is a key name: UP, DOWN, LEFT, RIGHT, ENTER, SPACEBAR, A to Z, 0 to 9, or a keypad key
(KP_UP and the like).
.SH SETTINGS
Every option but
.BR \-\-dir ", " \-\-map\-pad ", " \-\-calibrate ", " \-\-version " and " \-\-help
is also a setting of the file
.IR lumaroc.ini :
one a line as
.IR "name = value" ,
the name without its dashes (for example
.IR "offset = 12" " or " "key.up = I" ),
with
.B #
starting a comment.
The game reads the file and never writes it; a line it cannot use is told on standard error
with its line number and left out, and an option on the command line wins over the file.
.SH CALIBRATION
.B lumaroc \-\-calibrate
plays a steady click; tap Enter along with it, and the game prints the
.B offset
line to put in
.IR lumaroc.ini .
A second step follows without sound, for a display that shows the picture late: tap Enter each
time the square flashes, and the game prints the
.B visual_offset
line the same way.
At least 8 taps are needed in each step.
.SH FILES
The installed game keeps the player's files in the player's own folders:
.TP
.I $XDG_DATA_HOME/lumaroc/data/record.rec
the best records (by default under
.IR ~/.local/share ),
beside the log
.IR lumaroc.log .
.TP
.I $XDG_CONFIG_HOME/lumaroc/lumaroc.ini
the settings file (by default under
.IR ~/.config ),
beside the controller mappings
.IR gamecontrollerdb.txt ,
if there are any.
.TP
.I /usr/share/games/lumaroc/load.fds
the songs, charts and pictures.
.PP
A portable copy (the tarball) keeps all of these in its own folder.
.B lumaroc \-\-help
ends with the folders the copy uses.
.SH ENVIRONMENT
.TP
.B XDG_DATA_HOME, XDG_CONFIG_HOME
where the player's data and settings folders are; unset or not a full path, they are
.I ~/.local/share
and
.IR ~/.config .
.SH EXIT STATUS
0 when the game ends as the player asked; 2 for a command line it cannot use, or one key given
to two actions; 255 when another copy is already running; 1 when
.B \-\-calibrate
heard too few taps or the game could not start.
.SH COPYRIGHT
The program is under the zlib licence, the game's music, charts and pictures under CC BY 4.0:
see
.IR /usr/share/doc/lumaroc/copyright .
.SH SEE ALSO
.BR lumaroc\-chart (1),
.BR lumaroc\-pack (1),
.BR lumaroc\-sim (1):
the tools that check and make songs.
TAIL
