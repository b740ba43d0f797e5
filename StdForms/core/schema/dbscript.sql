CREATE DATABASE [OTELADI] ON (NAME = N'OTELADI_Data', FILENAME = N'DATADIR/OTELADI_Data.MDF', SIZE = 30MB, FILEGROWTH = 10%)
 LOG ON (NAME = N'OTELADI_Log', FILENAME = N'DATADIR/OTELADI_Log.LDF', SIZE = 5MB, FILEGROWTH = 10%)
 COLLATE Turkish_CI_AS
GO
ALTER DATABASE [OTELADI] SET RECOVERY SIMPLE
GO
USE [OTELADI]
GO
CREATE TABLE [dbo].[CONFIG] (
 [CONFIGID] [int] IDENTITY (1, 1) NOT NULL,
 [PROGNAME] [nvarchar] (50) NULL,
 [SECTIONSTR] [nvarchar] (200) NULL,
 [KEYNAME] [nvarchar] (200) NULL,
 [VALUESTR] [nvarchar] (200) NULL,
 CONSTRAINT [PK_CONFIG] PRIMARY KEY CLUSTERED ([CONFIGID]) ON [PRIMARY]
) ON [PRIMARY]
GO
CREATE INDEX [IX_CONFIG] ON [dbo].[CONFIG] ([PROGNAME], [SECTIONSTR], [KEYNAME]) ON [PRIMARY]
GO
CREATE TABLE [dbo].[LOG] (
 [LOGID] [int] IDENTITY (1, 1) NOT NULL,
 [TARIH] [datetime] NULL,
 [SAAT] [nvarchar] (20) NULL,
 [USER] [nvarchar] (30) NULL,
 [ISLEM] [nvarchar] (25) NULL,
 [TABLE] [nvarchar] (30) NULL,
 [KAYITNO] [nvarchar] (25) NULL,
 [DEGISIKLIK] [nvarchar] (100) NULL,
 [ICERIK1] [ntext] NULL,
 CONSTRAINT [PK_LOG] PRIMARY KEY CLUSTERED ([LOGID]) ON [PRIMARY]
) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]
GO
CREATE TABLE [dbo].[SAYACLAR] (
 [TABLENAME] [char] (50) NOT NULL,
 [SIRANO] [int] NULL,
 CONSTRAINT [PK_SAYACLAR] PRIMARY KEY CLUSTERED ([TABLENAME]) ON [PRIMARY]
) ON [PRIMARY]
GO
CREATE TABLE [dbo].[USER] (
 [USERID] [int] IDENTITY (1, 1) NOT NULL,
 [KODU] [nvarchar] (15) NULL,
 [ADI] [nvarchar] (30) NULL,
 [GOREVI] [nvarchar] (15) NULL,
 [DEPT] [nvarchar] (15) NULL,
 [SIFRESI] [nvarchar] (15) NULL,
 [YETKISI] [smallint] NULL,
 [DIL] [nvarchar] (15) NULL,
 [GRUBU] [nvarchar] (15) NULL,
 [YGRUBU] [bit] NULL,
 [SKODU] [nvarchar] (50) NULL,
 [SUBEID] [int] NULL,
 [DEPOID] [int] NULL,
 [VIRARI] [smallint] NULL,
 [STOK] [smallint] NULL,
 [SANTRAL] [smallint] NULL,
 [POS] [smallint] NULL,
 [FENWIK] [smallint] NULL,
 [MUHASEBE] [smallint] NULL,
 [PERSONEL] [smallint] NULL,
 [RAPORLAR] [smallint] NULL,
 [QORGIRISIZNI] [smallint] NULL,
 [QOR] [tinyint] NULL,
 [VELBRIX] [smallint] NULL,
 [SATINALMA] [smallint] NULL,
 [PLOVER] [smallint] NULL
) ON [PRIMARY]
GO
CREATE TABLE [dbo].[USERD] (
 [USERDID] [int] IDENTITY (1, 1) NOT NULL,
 [USERID] [int] NULL,
 [FGRUBU] [nvarchar] (15) NULL,
 [KODU] [nvarchar] (15) NULL,
 [FORM] [nvarchar] (50) NULL,
 [LISTE] [bit] NULL,
 [EKLE] [bit] NULL,
 [YENILE] [bit] NULL,
 [SIL] [bit] NULL,
 [SEC] [bit] NULL,
 [COGALT] [bit] NULL,
 [YAZDIR] [bit] NULL,
 [DETAY] [bit] NULL,
 [RAPOR] [bit] NULL,
 CONSTRAINT [PK_USERD] PRIMARY KEY CLUSTERED ([USERDID]) ON [PRIMARY]
) ON [PRIMARY]
GO
CREATE TABLE [dbo].[SUBELER] (
 [SUBEID] [int] NOT NULL,
 [SUBEKODU] [nvarchar] (10) NULL,
 [SUBEADI] [nvarchar] (50) NULL,
 [HOTELCONNSTR] [nvarchar] (250) NULL,
 [PERSONELCONNSTR] [nvarchar] (250) NULL,
 [QORCONNSTR] [nvarchar] (250) NULL
) ON [PRIMARY]
GO
CREATE TABLE [dbo].[DOVIZ] (
 [KODU] [nvarchar] (10) NOT NULL,
 [ADI] [nvarchar] (50) NULL,
 CONSTRAINT [PK_DOVIZ] PRIMARY KEY CLUSTERED ([KODU]) ON [PRIMARY]
) ON [PRIMARY]
GO
CREATE TABLE [dbo].[DOVIZISL] (
 [DOVIZISLID] [int] IDENTITY (1, 1) NOT NULL,
 [TARIH] [datetime] NULL,
 [KODU] [nvarchar] (10) NULL,
 [KUR1] [float] NULL,
 [KUR2] [float] NULL,
 [KUR3] [float] NULL,
 [KUR4] [float] NULL,
 [DOVIZ] [nvarchar] (10) NULL,
 CONSTRAINT [PK_DOVIZISL] PRIMARY KEY CLUSTERED ([DOVIZISLID]) ON [PRIMARY]
) ON [PRIMARY]
GO
CREATE TABLE [dbo].[PTARIH] (
 [TARIH] [datetime] NULL
) ON [PRIMARY]
GO
CREATE TABLE [dbo].[MESAJ] (
 [MESAJID] [int] IDENTITY (1, 1) NOT NULL,
 [GONDEREN] [nvarchar] (15) NULL,
 [ALAN] [nvarchar] (15) NULL,
 [ALANNADI] [nvarchar] (30) NULL,
 [MESAJ] [ntext] NULL,
 [TARIH] [datetime] NULL,
 [OKUNDU] [bit] NULL,
 CONSTRAINT [PK_MESAJ] PRIMARY KEY CLUSTERED ([MESAJID]) ON [PRIMARY]
) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]
GO
CREATE TABLE [dbo].[REHBER] (
 [COUNTER] [int] IDENTITY (1, 1) NOT NULL,
 [ADISOYADI] [nvarchar] (50) NULL,
 [DYERI] [nvarchar] (15) NULL,
 [BABAADI] [nvarchar] (15) NULL,
 [DTARIHI] [datetime] NULL,
 [CINSIYETI] [nvarchar] (1) NULL,
 [YAZISMA] [nvarchar] (2) NULL,
 [NOT] [nvarchar] (1500) NULL,
 [FIRMA] [nvarchar] (100) NULL,
 [ISADRES] [nvarchar] (55) NULL,
 [ISADRES2] [nvarchar] (40) NULL,
 [ISADRES3] [nvarchar] (20) NULL,
 [ISPKODU] [nvarchar] (7) NULL,
 [VD] [nvarchar] (25) NULL,
 [VDNO] [nvarchar] (15) NULL,
 [EMAIL] [nvarchar] (50) NULL,
 [ISTEL] [nvarchar] (20) NULL,
 [ISTEL2] [nvarchar] (14) NULL,
 [ISTEL3] [nvarchar] (14) NULL,
 [ISFAXNO] [nvarchar] (14) NULL,
 [CEPTEL] [nvarchar] (14) NULL,
 [EVADRES] [nvarchar] (40) NULL,
 [EVADRES2] [nvarchar] (40) NULL,
 [EVADRES3] [nvarchar] (20) NULL,
 [EVPKODU] [nvarchar] (7) NULL,
 [EVTEL] [nvarchar] (14) NULL,
 [EVFAX] [nvarchar] (14) NULL,
 [GRUBU] [nvarchar] (10) NULL,
 [GOREVI] [nvarchar] (15) NULL,
 [ARACTEL] [nvarchar] (14) NULL,
 [NOTLAR] [nvarchar] (255) NULL,
 [WEB] [nvarchar] (100) NULL,
 [OzelKod1] [nvarchar] (15) NULL,
 [OzelKod2] [nvarchar] (15) NULL,
 CONSTRAINT [PK_REHBER] PRIMARY KEY CLUSTERED ([COUNTER]) ON [PRIMARY]
) ON [PRIMARY]
GO
CREATE TABLE [dbo].[MANUAL] (
 [KONUID] [int] IDENTITY (1, 1) NOT NULL,
 [KONUNO] [nvarchar] (15) NULL,
 [KONU] [nvarchar] (255) NULL,
 [SAYFANO] [decimal] (18, 0) NULL,
 [METIN] [ntext] NULL,
 [RESIM] [image] NULL,
 CONSTRAINT [PK_MANUAL] PRIMARY KEY CLUSTERED ([KONUID]) ON [PRIMARY]
) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]
GO
CREATE TABLE [dbo].[RES] (
 [KNO] [int] NOT NULL,
 [DURUM] [nvarchar] (5) NULL,
 [ODANO] [nvarchar] (10) NULL,
 [ODA] [smallint] NULL,
 [MADI1] [nvarchar] (100) NULL,
 [CITARIHI] [datetime] NULL,
 [CISAATI] [datetime] NULL,
 [COUTTARIHI] [datetime] NULL,
 [COSAATI] [datetime] NULL,
 [ANAHTAR] [int] NULL,
 CONSTRAINT [PK_RES] PRIMARY KEY CLUSTERED ([KNO]) ON [PRIMARY]
) ON [PRIMARY]
GO
CREATE INDEX [IX_RES_DURUM] ON [dbo].[RES] ([DURUM], [ODANO]) ON [PRIMARY]
GO
CREATE TABLE [dbo].[REZKISI] (
 [REZKISIID] [int] IDENTITY (1, 1) NOT NULL,
 [KNO] [int] NULL,
 [SIRA] [smallint] NULL,
 [MADI] [nvarchar] (50) NULL,
 [MKARTNO] [nvarchar] (50) NULL,
 CONSTRAINT [PK_REZKISI] PRIMARY KEY CLUSTERED ([REZKISIID]) ON [PRIMARY]
) ON [PRIMARY]
GO
CREATE INDEX [IX_REZKISI_KNO] ON [dbo].[REZKISI] ([KNO], [SIRA]) ON [PRIMARY]
GO
