; The Windows installer: the game and its tools into Program Files, a Start-menu entry and an uninstaller listed
; under the installed programs. Both run silently with /S. The player's records and settings are
; in %APPDATA%\Lumaroc\ (installed.txt tells the game it is installed): uninstalling leaves them.
; makensis -DVERSION=1.2.3 -DFILES=FOLDER -DICON=lumaroc.ico -DOUTFILE=SETUP.exe lumaroc.nsi
; FOLDER holds the files of the zip's game folder and installed.txt.
; A 64-bit installer, as the game is: it writes to the 64-bit registry and Program Files.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumaroc"
Name "Lumaroc ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Lumaroc"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
Icon "${ICON}"
UninstallIcon "${ICON}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "Lumaroc"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "Lumaroc ${VERSION} setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "The Lumaroc developers; zlib licence, content CC BY 4.0"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Lumaroc"
  SetOutPath "$INSTDIR"
  File "${FILES}\lumaroc.exe"
  File "${FILES}\lumaroc-chart.exe"
  File "${FILES}\lumaroc-pack.exe"
  File "${FILES}\lumaroc-sim.exe"
  File "${FILES}\libmpg123.dll"
  File "${FILES}\load.fds"
  File "${FILES}\ipag.ttf"
  File "${FILES}\IPA_Font_License.txt"
  File "${FILES}\LICENSE.txt"
  File "${FILES}\NOTICES.txt"
  File "${FILES}\README.txt"
  File "${FILES}\installed.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  SetShellVarContext all
  CreateShortCut "$SMPROGRAMS\Lumaroc.lnk" "$INSTDIR\lumaroc.exe"
  ; A dance pad SDL does not know plays once its buttons are mapped, without a terminal.
  CreateShortCut "$SMPROGRAMS\Lumaroc - Set up a controller.lnk" "$INSTDIR\lumaroc.exe" "--map-pad"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Lumaroc"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Lumaroc developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\lumaroc.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there goes: the player's files are not in this folder.
Section "Uninstall"
  Delete "$INSTDIR\lumaroc.exe"
  Delete "$INSTDIR\lumaroc-chart.exe"
  Delete "$INSTDIR\lumaroc-pack.exe"
  Delete "$INSTDIR\lumaroc-sim.exe"
  Delete "$INSTDIR\libmpg123.dll"
  Delete "$INSTDIR\load.fds"
  Delete "$INSTDIR\ipag.ttf"
  Delete "$INSTDIR\IPA_Font_License.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\NOTICES.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\installed.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Lumaroc.lnk"
  Delete "$SMPROGRAMS\Lumaroc - Set up a controller.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
