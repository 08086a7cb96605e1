; The Windows installer: the program into Program Files, an entry in the Start menu, and an
; uninstaller that the system's list of programs shows. /S installs and uninstalls silently.
; The build defines VERSION, VERSION_QUAD, PROGRAM (the built kruhy.exe), ICON and OUTFILE.
; The installer is a 64-bit program, like the program it installs: a 64-bit system runs it without
; the 32-bit subsystem, and it sees the 64-bit Program Files and registry as they are.
Target amd64-unicode
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\kruhy"

Name "kruhy ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\kruhy"
RequestExecutionLevel admin
Icon "${ICON}"
UninstallIcon "${ICON}"
ShowInstDetails show

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey "ProductName" "kruhy"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "kruhy ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 Seed 7a761395 maintainers, MIT License"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "kruhy"
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File "/oname=kruhy.exe" "${PROGRAM}"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\kruhy.lnk" "$INSTDIR\kruhy.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "kruhy"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kruhy.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes exactly what the installer put in place, and the folder if nothing else is left in it.
Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\kruhy.lnk"
    Delete "$INSTDIR\kruhy.exe"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
