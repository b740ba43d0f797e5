procedure P; begin try exit finally print('f1') end end;
begin P; try try raise Exception.Create('x') finally print('f2') end except on E: EConvertError do print(E.Message) else print('caught') end;
try StrToInt('x') except on E: Exception do print(E.ClassName + ':' + E.Message) end end.